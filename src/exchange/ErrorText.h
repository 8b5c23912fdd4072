#pragma once

#include <QString>

#include <exception>

namespace exchange {

// The message of an error that ends an exchange: the program's own Russian text, the server's
// message of a database error, or the text of any other failure.
QString errorText(const std::exception& error);

}  // namespace exchange
