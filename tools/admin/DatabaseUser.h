#pragma once

#include <QString>
#include <QStringList>

namespace admin {

inline constexpr const char* kDatabaseUserUsage =
    "  parvenox-admin create-user NAME --database PATH\n"
    "      makes a Firebird user of the server for the workstations, with the rights the program\n"
    "      needs on the database's tables, sequences and procedures (run once by the server's\n"
    "      administrator: ISC_USER / ISC_PASSWORD name the administrator, SYSDBA by default);\n"
    "      the new user's password is read from the environment variable PARVENOX_USER_PASSWORD;\n"
    "      the workstations' settings file then names the user (key User) and its password\n";

// The command above; returns the process exit code.
int createDatabaseUser(const QStringList& arguments);

// A user name the server accepts unquoted: a Latin letter, then letters, digits or "_", at most
// 31 characters. DDL takes no parameters, so nothing else ever reaches its text.
bool isPlainIdentifier(const QString& name);
// The text of a string literal of SQL: in single quotes, a quote doubled.
QString sqlStringLiteral(const QString& text);

}  // namespace admin
