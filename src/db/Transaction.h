#pragma once

#include <memory>

namespace Firebird {
class ITransaction;
}

namespace db {

class Database;

// A Firebird transaction: write, nowait, read committed, record versions — the one mode the
// program uses. The program keeps one transaction for the whole run and makes each step durable
// with commitRetaining (or undoes it with rollbackRetaining), so the transaction never ends.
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

    Database& database() const { return m_database; }
    // Internal to the database layer: starts the transaction when it is not active.
    Firebird::ITransaction* handle();

private:
    friend class Database;
    void forget();  // the connection closed: the server ended the transaction already

    Database& m_database;
    struct Handle;
    std::unique_ptr<Handle> m_handle;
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
