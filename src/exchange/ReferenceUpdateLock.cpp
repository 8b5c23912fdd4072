#include "exchange/ReferenceUpdateLock.h"

#include "core/LockConflict.h"
#include "db/DbError.h"
#include "db/Statement.h"
#include "db/Transaction.h"

namespace exchange {

ReferenceUpdateLock::ReferenceUpdateLock(const db::Database::Params& params, const QString& userName)
{
    m_connection.connect(params);
    core::announceUserOnConnection(m_connection, userName);
}

ReferenceUpdateLock::~ReferenceUpdateLock()
{
    try {
        m_connection.transaction().rollback();
        m_connection.disconnect();
    } catch (const db::DbError&) {
        // A connection that is gone holds no lock either.
    }
}

bool ReferenceUpdateLock::tryTake()
{
    m_connection.transaction().setLockWait(0);
    return lock();
}

bool ReferenceUpdateLock::take(int seconds)
{
    m_connection.transaction().rollback();
    m_connection.transaction().setLockWait(seconds);
    return lock();
}

bool ReferenceUpdateLock::lock()
{
    try {
        m_connection.transaction().start();
        db::Statement(m_connection, QStringLiteral("select DB_VERSION from DB_INFO with lock")).open();
        return true;
    } catch (const db::DbError& error) {
        if (!error.isLockConflict())
            throw;
        m_holder = core::lockConflictHolder(m_connection, error);
        m_connection.transaction().rollback();
        return false;
    }
}

}  // namespace exchange
