#pragma once

#include <QString>
#include <QStringList>

namespace db {

class Database;
class Transaction;

// Splits a script the way Firebird's isql reads it: statements end with the current terminator
// (";" until a "SET TERM" changes it), quoted literals and comments may hold the terminator.
// "SET TERM" lines and bare COMMIT statements are not returned.
QStringList splitScript(const QString& script);

// Runs every statement of a script, each in its own transaction committed at once, so that
// tables created by one statement are usable by the next. Stops at the first failure with the
// server's error; the statements before it stay committed. Colons are not parameters here.
void runScript(Database& database, const QString& script);

// Runs one statement as it is written, in `transaction`, without looking for parameters: a
// colon in a trigger body stays part of the body. For texts whose job is to be run (the
// upgrade file); values never go into SQL this way.
void executeImmediate(Database& database, Transaction& transaction, const QString& statement);

}  // namespace db
