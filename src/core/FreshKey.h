#pragma once

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Statement.h"

#include <QString>

#include <algorithm>

namespace core {

// A new row's key: one more than the largest in the table (1 for an empty table). Every writer of
// the shared tables takes keys so, the sibling program too.
inline qint64 nextKey(db::Database& database, const QString& keyColumn, const QString& table)
{
    db::Statement statement(database, QStringLiteral("select max(%1) from %2").arg(keyColumn, table));
    return statement.scalar().toLongLong() + 1;
}

// How many keys an insert tries before a clash goes on as an error. A writer that adds many rows
// in one transaction (the load from prescriptions, the sibling program) holds a run of keys that
// nobody sees before it commits: the largest key read again stays below the run, so the tries
// step over it in strides that double (1, 2, 4, ...), and these attempts reach past a run of
// millions of keys.
inline constexpr int kKeyAttempts = 24;

// Whether an insert failed because its key is taken: by a row another writer committed after the
// key was read, or by one it is still writing (the no-wait transaction then reports the lock).
inline bool isKeyClash(const db::DbError& error)
{
    return error.hasCode(db::DbError::kUniqueKey) || error.hasCode(db::DbError::kLockConflict);
}

// Inserts a new row under `key` (one more than the table's largest, as every writer of the
// register takes keys, the sibling program too) through `insert(key)`, which runs one insert
// statement. When another writer took that key between the read and the insert, the key is read
// afresh, and above the one that clashed, for the next try: the failed statement left nothing
// behind, so the caller's step goes on as if the first key had been free. Returns the key used.
template <class Insert>
qint64 insertUnderFreshKey(db::Database& database, const QString& keyColumn, const QString& table, qint64 key,
                           Insert&& insert)
{
    for (int attempt = 1;; ++attempt) {
        try {
            insert(key);
            return key;
        } catch (const db::DbError& error) {
            if (!isKeyClash(error) || attempt == kKeyAttempts)
                throw;
        }
        const qint64 stride = qint64(1) << std::min(attempt - 1, 30);
        key = std::max(nextKey(database, keyColumn, table), key + stride);
    }
}

}  // namespace core
