#pragma once

#include <QString>

namespace db {
class DbError;
}

namespace core {

// The Russian text the server error dialog shows for a Firebird error code. A user exception
// (code 335544517) shows the exception's own text: the server's message after its first line
// break. Codes without a text of their own give "Сервер БД InterBase вернул ошибку.".
QString serverErrorText(long code, const QString& serverMessage);

// The same for a whole error, from the most telling code of its status: "table unknown" under
// "dynamic SQL error", "string right truncation" under "arithmetic exception".
QString serverErrorText(const db::DbError& error);
// What a user reads of an error met outside the error dialog: the Russian sentence, then on a
// line of its own the server's text for whoever mends the cause.
QString serverErrorLines(const db::DbError& error);

}  // namespace core
