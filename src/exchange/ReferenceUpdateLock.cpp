/*
 * Wraps a RowLockConnection that row-locks the DB_INFO version row; take() first releases any
 * earlier attempt, then waits up to the given number of seconds.
 */
#include "exchange/ReferenceUpdateLock.h"

namespace exchange {

ReferenceUpdateLock::ReferenceUpdateLock(const db::Database::Params& params, const QString& userName)
    : m_lock(params, userName)
{
}

ReferenceUpdateLock::~ReferenceUpdateLock() = default;

bool ReferenceUpdateLock::tryTake()
{
    return lock(0);
}

bool ReferenceUpdateLock::take(int seconds)
{
    m_lock.release();
    return lock(seconds);
}

bool ReferenceUpdateLock::lock(int lockWaitSeconds)
{
    return m_lock.lock(QStringLiteral("select DB_VERSION from DB_INFO with lock"), {}, lockWaitSeconds);
}

}  // namespace exchange
