#pragma once

#include <chrono>
#include <memory>

namespace Firebird {
class ITransaction;
}

namespace db {

class Database;

// A Firebird transaction: write, nowait, read committed, record versions — the mode of the
// program's work (a connection that only waits for a lock may wait instead, see setLockWait).
// The program keeps one transaction for the whole run and makes each step durable with
// commitRetaining (or undoes it with rollbackRetaining). A transaction that never ends
// would hold the server's oldest active transaction for the whole day and stop its garbage
// collection for every workstation, so once it has made enough steps or lived long enough, a
// step ends it with a real commit and a new one starts — but only when nothing depends on the
// old one: no cursor open and no write waiting for its commit. What every window sees is the
// same either way: read committed sees the others' committed work in both.
class Transaction {
public:
    explicit Transaction(Database& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void start();
    bool isActive() const;
    void commitRetaining();
    void rollbackRetaining();
    void commit();
    void rollback();

    // How long a statement waits for rows another transaction holds before it fails with a
    // lock time-out; 0 (the default) fails at once. Applies from the next start.
    void setLockWait(int seconds) { m_lockWaitSeconds = seconds; }

    // When the transaction is renewed: after `steps` commitRetaining calls or `age` since it
    // started, whichever comes first.
    void setRenewal(int steps, std::chrono::milliseconds age);
    // Renews a transaction that is old enough and has nothing pending (an idle workstation's
    // timer calls it); true when it did.
    bool renewIfIdle();

    Database& database() const { return m_database; }
    // Internal to the database layer: what depends on the transaction as it is.
    void cursorOpened() { ++m_openCursors; }
    void cursorClosed() { m_openCursors = m_openCursors > 0 ? m_openCursors - 1 : 0; }
    void written() { m_written = true; }
    // Internal to the database layer: starts the transaction when it is not active.
    Firebird::ITransaction* handle();

private:
    friend class Database;
    void forget();  // the connection closed: the server ended the transaction already
    bool renewalDue() const;
    void renew();

    Database& m_database;
    struct Handle;
    std::unique_ptr<Handle> m_handle;
    int m_openCursors = 0;
    bool m_written = false;
    int m_steps = 0;
    std::chrono::steady_clock::time_point m_started;
    int m_lockWaitSeconds = 0;
    int m_renewalSteps = 1000;
    std::chrono::milliseconds m_renewalAge = std::chrono::minutes(10);
};

// Rolls back (retaining) in its destructor unless `commit` was called: an operation that
// throws midway leaves nothing of its writes behind.
class TransactionGuard {
public:
    explicit TransactionGuard(Transaction& transaction) : m_transaction(transaction) {}
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    void commit();

private:
    Transaction& m_transaction;
    bool m_done = false;
};

}  // namespace db
