#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace files {

// Why a record could not be loaded, as the load log says it: a foreign key that names a code the
// reference lacks, the text of a violated CHECK constraint (`checkText`, the data module's
// lookup in DB_CHECKS), the server's error in Russian with its own message, or the plain message
// of any other error.
QString recordErrorText(const std::exception& error, const std::function<QString(const std::exception&)>& checkText);

}  // namespace files
