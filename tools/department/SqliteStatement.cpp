/*
 * Wraps one prepared SQLite statement. Values are bound by position through the bindAt overloads,
 * rows are stepped with next or run, and the column readers read the current row. Every SQLite
 * error code becomes a DepartmentError carrying the connection's message. The statement is
 * finalized when the object dies, and the connection it was prepared on must outlive it.
 */
#include "SqliteStatement.h"

#include <sqlite3.h>

#include "DepartmentError.h"

namespace department {

void SqliteStatement::Finalizer::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

SqliteStatement::SqliteStatement(sqlite3* db, const std::string& sql) : db_(db)
{
    sqlite3_stmt* raw = nullptr;
    // Only the first SQL statement in sql is prepared and any text after it is ignored, whereas
    // SqliteDb::exec runs them all.
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr);
    // The handle is stored before the check, so one that was made is still finalized when the
    // constructor throws.
    statement_.reset(raw);
    if (rc != SQLITE_OK)
        throw DepartmentError(std::string("SQLite: ") + sqlite3_errmsg(db) + " (" + sql + ")");
}

void SqliteStatement::check(int rc) const
{
    if (rc != SQLITE_OK)
        throw DepartmentError(std::string("SQLite: ") + sqlite3_errmsg(db_));
}

void SqliteStatement::bindAt(int index, long long value)
{
    check(sqlite3_bind_int64(statement_.get(), index, value));
}

void SqliteStatement::bindAt(int index, int value)
{
    bindAt(index, static_cast<long long>(value));
}

void SqliteStatement::bindAt(int index, const std::string& value)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may be destroyed right after
    // binding.
    check(sqlite3_bind_text(statement_.get(), index, value.data(), static_cast<int>(value.size()),
                            SQLITE_TRANSIENT));
}

void SqliteStatement::bindAt(int index, const char* value)
{
    bindAt(index, std::string(value));
}

void SqliteStatement::bindAt(int index, const std::optional<std::string>& value)
{
    // An empty optional binds SQL NULL, while an empty string binds an empty text.
    if (value)
        bindAt(index, *value);
    else
        bindAt(index, std::nullopt);
}

void SqliteStatement::bindAt(int index, const Blob& value)
{
    // A zero-length blob must still be a blob, not NULL: an empty signature differs from none.
    check(sqlite3_bind_blob(statement_.get(), index, value.bytes.empty() ? "" : value.bytes.data(),
                            static_cast<int>(value.bytes.size()), SQLITE_TRANSIENT));
}

void SqliteStatement::bindAt(int index, const std::optional<Blob>& value)
{
    if (value)
        bindAt(index, *value);
    else
        bindAt(index, std::nullopt);
}

void SqliteStatement::bindAt(int index, std::nullopt_t)
{
    check(sqlite3_bind_null(statement_.get(), index));
}

bool SqliteStatement::next()
{
    const int rc = sqlite3_step(statement_.get());
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any other step result, such as a constraint failure or a busy timeout, throws.
    throw DepartmentError(std::string("SQLite: ") + sqlite3_errmsg(db_));
}

void SqliteStatement::run()
{
    while (next()) {
    }
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL;
}

long long SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(statement_.get(), column);
}

std::string SqliteStatement::text(int column) const
{
    // Blob access returns the exact bytes for text and blob columns alike.
    const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_.get(), column));
    // The size is read after the pointer, the order in which SQLite keeps the two consistent.
    const int size = sqlite3_column_bytes(statement_.get(), column);
    // A NULL column and a zero-length value both give an empty string; optionalText tells them
    // apart.
    return data ? std::string(data, static_cast<size_t>(size)) : std::string();
}

std::optional<std::string> SqliteStatement::optionalText(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return text(column);
}

} // namespace department
