#pragma once

#include "db/Transaction.h"

#include <QString>

#include <functional>
#include <memory>

namespace Firebird {
class IAttachment;
}

namespace db {

// The connection to one Firebird database. A plain local path opens the file with the embedded
// engine (no server needed); "host:path" goes through that server. The connection's character
// set is WIN1251, the one the shared database speaks; the layer converts text to and from
// QString so nothing above it sees code-page bytes.
// Owns one default transaction (`transaction()`), which the program keeps for the whole run.
// Single-threaded: every call happens on the thread that created the object.
class Database {
public:
    struct Params {
        QString path;
        QString user = QStringLiteral("SYSDBA");
        QString password;
    };

    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Creates a new database file (dialect 3, default character set WIN1251) and leaves it
    // closed. Fails when the file exists.
    static void create(const Params& params, int pageSize = 8192);

    void connect(const Params& params);
    // Runs the before-disconnect handler, ends the transaction (rolled back) and detaches.
    void disconnect();
    bool isConnected() const;
    const QString& path() const { return m_params.path; }
    const Params& params() const { return m_params; }

    // Called before the connection closes, whoever closes it.
    void setBeforeDisconnect(std::function<void()> handler) { m_beforeDisconnect = std::move(handler); }

    Transaction& transaction() { return *m_transaction; }

    // The next value of a generator (gen_id(name, step)) in the default transaction.
    qint64 generatorValue(const QString& generator, qint64 step = 1);

    // True when the server still answers.
    bool ping();

    // Internal to the database layer.
    Firebird::IAttachment* handle() const;

private:
    struct Handle;
    std::unique_ptr<Handle> m_handle;
    std::unique_ptr<Transaction> m_transaction;
    Params m_params;
    std::function<void()> m_beforeDisconnect;
};

}  // namespace db
