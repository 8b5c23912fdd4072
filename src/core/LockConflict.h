#pragma once

#include <QString>

namespace db {
class Database;
class DbError;
}  // namespace db

namespace core {

// Names the program's user on the connection, so that another workstation whose change meets
// this one's rows can tell who holds them (a session variable the server shows to SYSDBA's
// connections in its monitoring tables, beside the computer and the process).
void announceUserOnConnection(db::Database& database, const QString& userName);

// The Russian sentence for a lock conflict: which table's rows are busy and, while the holder's
// transaction is still open and the server can tell, by which user on which computer. The
// monitoring tables are read on a connection of its own: the caller's transaction has just
// failed and its view of them would be stale. Without a database the sentence names the table as
// the statement does and the holder as "another user".
QString lockConflictText(const db::DbError& error, db::Database* database = nullptr);

// Who holds the rows of the conflict: "пользователь "vrach" (компьютер ws-2)", or "другой
// пользователь" when the server cannot tell.
QString lockConflictHolder(const db::Database& database, const db::DbError& error);

}  // namespace core
