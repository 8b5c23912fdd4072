#include "db/Transaction.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/FbApi.h"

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
    static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_nowait, isc_tpb_read_committed,
                                        isc_tpb_rec_version};
    fb::Status status;
    Firebird::ITransaction* transaction = m_database.handle()->startTransaction(&status, sizeof tpb, tpb);
    status.check();
    m_handle = std::make_unique<Handle>();
    m_handle->transaction.reset(transaction);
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
    fb::Status status;
    m_handle->transaction->commitRetaining(&status);
    status.check();
}

void Transaction::rollbackRetaining()
{
    if (!isActive())
        return;
    fb::Status status;
    m_handle->transaction->rollbackRetaining(&status);
    status.check();
}

void Transaction::commit()
{
    if (!isActive())
        return;
    fb::Status status;
    m_handle->transaction->commit(&status);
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
    if (!status.failed()) {
        (void)m_handle->transaction.release();
        m_handle.reset();
    }
    status.check();
}

void Transaction::forget()
{
    m_handle.reset();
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
    m_transaction.commitRetaining();
    m_done = true;
}

}  // namespace db
