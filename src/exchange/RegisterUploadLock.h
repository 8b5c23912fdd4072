#pragma once

#include "core/RowLockConnection.h"
#include "db/Database.h"

#include <QString>

namespace exchange {

// One workstation at a time uploads the register of an institution: two runs side by side
// would read the same waiting rows and send them twice. The run holds a row lock on a row of
// SPARAMS of its own ("RegisterUpload:" and the institution), on a connection of its own, for as
// long as it runs; the lock is let go by a rollback, and the server lets go of the lock of a
// workstation that dies. The row is added the first time it is needed.
class RegisterUploadLock {
public:
    // `userName` is shown to the workstations that find the lock taken.
    RegisterUploadLock(const db::Database::Params& params, const QString& userName, const QString& institution);
    ~RegisterUploadLock();
    RegisterUploadLock(const RegisterUploadLock&) = delete;
    RegisterUploadLock& operator=(const RegisterUploadLock&) = delete;

    // Takes the lock at once when it is free; else false, and holder() says who has it where
    // the server can tell.
    bool tryTake();
    const QString& holder() const { return m_lock.holder(); }

    // The sentence for the user who finds the lock taken.
    QString busyText() const;

private:
    void addRow();

    core::RowLockConnection m_lock;
    QString m_key;
};

}  // namespace exchange
