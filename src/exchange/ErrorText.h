#pragma once

#include <QString>

#include <exception>

namespace db {
class Database;
}

namespace exchange {

// The message of an error that ends an exchange: the program's own Russian text, the server's
// message of a database error (a Russian sentence when another workstation holds the rows), or
// the text of any other failure.
QString errorText(const std::exception& error);
// The same, naming who holds the rows of a lock conflict where the server can tell.
QString errorText(const std::exception& error, db::Database& database);

}  // namespace exchange
