#pragma once

#include "core/RowLockConnection.h"
#include "db/Database.h"

#include <QString>

namespace exchange {

// How long a workstation waits for another's reference update (setting in SPARAMS, seconds).
inline const QString kReferenceUpdateWaitKey = QStringLiteral("ReferenceUpdateWaitSeconds");
inline constexpr int kDefaultReferenceUpdateWaitSeconds = 900;

// One workstation at a time updates the references of a shared database. The update holds a
// row lock on the database's version row, on a connection of its own, for as long as it runs;
// the lock is let go by a rollback (a committed lock would make the next holder's lock fail
// instead of wait). The server lets go of the lock of a workstation that dies.
class ReferenceUpdateLock {
public:
    // `userName` is shown to the workstations that find the lock taken.
    ReferenceUpdateLock(const db::Database::Params& params, const QString& userName);
    ~ReferenceUpdateLock();
    ReferenceUpdateLock(const ReferenceUpdateLock&) = delete;
    ReferenceUpdateLock& operator=(const ReferenceUpdateLock&) = delete;

    // Takes the lock at once when it is free; else false, and holder() says who has it where
    // the server can tell.
    bool tryTake();
    // Waits up to `seconds` for the lock; false when the other workstation still holds it.
    bool take(int seconds);
    const QString& holder() const { return m_lock.holder(); }

private:
    bool lock(int lockWaitSeconds);

    core::RowLockConnection m_lock;
};

}  // namespace exchange
