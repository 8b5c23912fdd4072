#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Database;
}

namespace core {

// The upgrade file "Parvenox.sql" an administrator puts beside the program: SQL statements, each
// followed by a line that holds only "^" (blanks around it allowed). Statements may span lines
// and hold colons (trigger bodies); lines after the last "^" are not a statement.

// The file's text: UTF-8, or Windows-1251 when it is not valid UTF-8 (files written on the old
// workstations). AppError when it cannot be read.
QString readUpgradeFile(const QString& path);

// The statements of the text, each with its lines as written; blank ones are left out.
QStringList upgradeStatements(const QString& text);

// Runs the statements in order in the shared transaction as they are written (no parameters),
// committing after each. A failing statement is rolled back and its server error goes on; the
// statements before it stay committed and the ones after it are not run.
void runUpgradeStatements(db::Database& database, const QStringList& statements);

}  // namespace core
