#include "SqliteDb.h"

#include <sqlite3.h>

#include "DepartmentError.h"
#include "SqliteStatement.h"

namespace department {

void SqliteDb::Closer::operator()(sqlite3* db) const
{
    sqlite3_close_v2(db);
}

SqliteDb::SqliteDb(sqlite3* db) : db_(db) {}

SqliteDb SqliteDb::open(const std::string& path)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    SqliteDb db(raw);
    if (rc != SQLITE_OK)
        throw DepartmentError("cannot open the state file " + path + ": "
                              + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
    sqlite3_busy_timeout(raw, 10000);
    // Every service call opens and closes the state file; a commit need not wait for the disk
    // besides the checkpoint on close: the state is a stand-in's, a lost last call after a power
    // cut is acceptable, a corrupted file is not (the write-ahead log keeps it consistent).
    db.exec("PRAGMA journal_mode=WAL");
    db.exec("PRAGMA synchronous=NORMAL");
    db.exec("PRAGMA foreign_keys=ON");
    return db;
}

void SqliteDb::exec(const std::string& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw DepartmentError("SQLite: " + text + " (" + sql + ")");
    }
}

SqliteStatement SqliteDb::prepare(const std::string& sql)
{
    return SqliteStatement(db_.get(), sql);
}

long long SqliteDb::lastInsertId() const
{
    return sqlite3_last_insert_rowid(db_.get());
}

int SqliteDb::changes() const
{
    return sqlite3_changes(db_.get());
}

} // namespace department
