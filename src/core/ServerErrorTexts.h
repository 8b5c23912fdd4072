#pragma once

#include <QString>

namespace core {

// The Russian text the server error dialog shows for a Firebird error code. A user exception
// (code 335544517) shows the exception's own text: the server's message after its first line
// break. Codes without a text of their own give "Сервер БД InterBase вернул ошибку.".
QString serverErrorText(long code, const QString& serverMessage);

}  // namespace core
