/*
 * Manages one Firebird transaction handle. It is started on demand, made durable step by step with
 * commitRetaining, and replaced by renew once renewalDue says it is old enough. The open-cursor
 * count and the written flag, fed by Statement and executeImmediate, decide when renewal may
 * happen. TransactionGuard undoes one operation with rollbackRetaining unless its commit
 * succeeded.
 */
#include "db/Transaction.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/FbApi.h"

#include <vector>

namespace db {

struct Transaction::Handle {
    fb::Ref<Firebird::ITransaction> transaction;
};

Transaction::Transaction(Database& database) : m_database(database) {}

Transaction::~Transaction()
{
    try {
        if (isActive())
            rollback();
    } catch (const DbError&) {
        // Nothing more can be undone on a connection that is gone.
    }
}

void Transaction::start()
{
    if (isActive())
        return;
    std::vector<unsigned char> tpb{isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version};
    // setLockWait(30) adds wait, lock_timeout, length 4 and the bytes 30, 0, 0, 0, lowest first; 0
    // adds nowait instead.
    if (m_lockWaitSeconds > 0) {
        const auto seconds = static_cast<quint32>(m_lockWaitSeconds);
        tpb.insert(tpb.end(), {isc_tpb_wait, isc_tpb_lock_timeout, 4, static_cast<unsigned char>(seconds & 0xff),
                               static_cast<unsigned char>((seconds >> 8) & 0xff),
                               static_cast<unsigned char>((seconds >> 16) & 0xff),
                               static_cast<unsigned char>((seconds >> 24) & 0xff)});
    } else {
        tpb.push_back(isc_tpb_nowait);
    }
    fb::Status status;
    Firebird::ITransaction* transaction =
        m_database.handle()->startTransaction(&status, static_cast<unsigned>(tpb.size()), tpb.data());
    status.check();
    m_handle = std::make_unique<Handle>();
    m_handle->transaction.reset(transaction);
    m_steps = 0;
    m_written = false;
    m_started = std::chrono::steady_clock::now();
}

bool Transaction::isActive() const
{
    return m_handle && m_handle->transaction;
}

Firebird::ITransaction* Transaction::handle()
{
    if (!isActive())
        start();
    return m_handle->transaction.get();
}

void Transaction::commitRetaining()
{
    if (!isActive())
        return;
    ++m_steps;
    // Renewal replaces the retaining commit, since renew's real commit makes this step durable
    // too. An open cursor blocks it; a pending write does not, because it is committed here
    // anyway.
    if (m_openCursors == 0 && renewalDue()) {
        renew();
        return;
    }
    fb::Status status;
    m_handle->transaction->commitRetaining(&status);
    status.check();
    m_written = false;
}

void Transaction::rollbackRetaining()
{
    if (!isActive())
        return;
    fb::Status status;
    m_handle->transaction->rollbackRetaining(&status);
    status.check();
    m_written = false;
}

void Transaction::setRenewal(int steps, std::chrono::milliseconds age)
{
    m_renewalSteps = steps;
    m_renewalAge = age;
}

bool Transaction::renewIfIdle()
{
    // Unlike commitRetaining, a pending write blocks renewal here, since only an explicit step may
    // commit it.
    if (!isActive() || m_openCursors > 0 || m_written || !renewalDue())
        return false;
    renew();
    return true;
}

bool Transaction::renewalDue() const
{
    // With the defaults, the 1000th commitRetaining or ten minutes since start, whichever comes
    // first.
    return m_steps >= m_renewalSteps || std::chrono::steady_clock::now() - m_started >= m_renewalAge;
}

void Transaction::renew()
{
    commit();
    start();
}

void Transaction::commit()
{
    if (!isActive())
        return;
    fb::Status status;
    m_handle->transaction->commit(&status);
    // On failure this throws with the handle kept, so the transaction stays active and the
    // destructor rolls it back.
    status.check();
    // A successful commit frees the interface.
    (void)m_handle->transaction.release();
    m_handle.reset();
}

void Transaction::rollback()
{
    if (!isActive())
        return;
    fb::Status status;
    m_handle->transaction->rollback(&status);
    // Unlike commit, the handle is dropped only on success; then any error is thrown.
    if (!status.failed()) {
        (void)m_handle->transaction.release();
        m_handle.reset();
    }
    status.check();
}

void Transaction::forget()
{
    // No server call; the counters are cleared so the next transaction is not blocked from
    // renewal.
    m_handle.reset();
    m_openCursors = 0;
    m_written = false;
}

TransactionGuard::~TransactionGuard()
{
    if (m_done)
        return;
    try {
        m_transaction.rollbackRetaining();
    } catch (const DbError&) {
        // The first error is the one the user needs to see; a failed undo must not replace it.
    }
}

void TransactionGuard::commit()
{
    // m_done is set only after commitRetaining returns, so a failed commit still gets the
    // destructor's rollback.
    m_transaction.commitRetaining();
    m_done = true;
}

}  // namespace db
