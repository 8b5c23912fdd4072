#pragma once

#include "db/Database.h"
#include "db/Statement.h"

#include <QString>

namespace core {

// A connection of its own that holds a row lock for as long as a long run lasts, so that only
// one workstation at a time runs it. The connection is announced with the user's name, so that a
// workstation finding the rows taken can say who holds them. The lock is let go by a rollback
// (a committed lock would make the next holder's lock fail instead of wait), by release() or when
// the object goes; the server lets go of the lock of a workstation that dies.
class RowLockConnection {
public:
    RowLockConnection(const db::Database::Params& params, const QString& userName);
    ~RowLockConnection();
    RowLockConnection(const RowLockConnection&) = delete;
    RowLockConnection& operator=(const RowLockConnection&) = delete;

    // For what a lock needs done first on the same connection (its row added, say).
    db::Database& database() { return m_connection; }

    // Starts the transaction, waiting up to `lockWaitSeconds` (0: not at all) for rows another
    // transaction holds, and runs `selectWithLock`: true when the rows are held now; false on a
    // lock conflict, the transaction rolled back and holder() saying who has them where the
    // server can tell.
    bool lock(const QString& selectWithLock, db::Statement::Bindings bindings, int lockWaitSeconds);
    // Lets go of the rows held.
    void release();
    const QString& holder() const { return m_holder; }

private:
    db::Database m_connection;
    QString m_holder;
};

}  // namespace core
