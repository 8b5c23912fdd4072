/*
 * Each object owns one connection: the constructor connects and announces the user, lock() starts
 * a transaction and runs the locking select, and release() or the destructor rolls back to let go.
 */
#include "core/RowLockConnection.h"

#include "core/LockConflict.h"
#include "db/DbError.h"
#include "db/Transaction.h"

namespace core {

RowLockConnection::RowLockConnection(const db::Database::Params& params, const QString& userName)
{
    m_connection.connect(params);
    announceUserOnConnection(m_connection, userName);
}

RowLockConnection::~RowLockConnection()
{
    try {
        m_connection.transaction().rollback();
        m_connection.disconnect();
    } catch (const db::DbError&) {
        // A connection that is gone holds no lock either.
    }
}

bool RowLockConnection::lock(const QString& selectWithLock, db::Statement::Bindings bindings, int lockWaitSeconds)
{
    m_connection.transaction().setLockWait(lockWaitSeconds);
    try {
        m_connection.transaction().start();
        db::Statement(m_connection, selectWithLock).bind(bindings).open();
        return true;
    } catch (const db::DbError& error) {
        // Only a lock conflict becomes false; the holder is looked up on the failed transaction
        // before the rollback.
        if (!error.isLockConflict())
            throw;
        m_holder = lockConflictHolder(m_connection, error);
        m_connection.transaction().rollback();
        return false;
    }
}

void RowLockConnection::release()
{
    m_connection.transaction().rollback();
}

}  // namespace core
