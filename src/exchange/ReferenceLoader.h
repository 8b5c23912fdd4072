#pragma once

#include "exchange/SoapEnvelope.h"

#include <QVariant>
#include <QVector>

#include <memory>

namespace db {
class Database;
class Statement;
}

namespace exchange {

class ExchangeProgress;
class HttpTransport;
class PrefetchedCall;
struct ReferenceTable;
class ServiceCall;
class StoredReferenceRows;

// Refreshes one reference table from the service: every record sent revives or adds its row,
// and rows the service no longer sends are marked deleted. Only what changes is written: the
// table is read once and a record that finds its row as it would leave it writes nothing.
// An empty answer for a table that may not be empty is refused before anything is written.
// Nothing is committed: the caller commits the tables of one update together, or rolls them
// back together.
class ReferenceLoader {
public:
    ReferenceLoader(db::Database& database, HttpTransport& transport, SoapParameters credentials,
                    ExchangeProgress* progress = nullptr);
    ~ReferenceLoader();

    // Asks the service for a table's records ahead, while earlier tables are written; its
    // load() then takes that answer. One table at a time.
    void prefetch(const ReferenceTable& table);

    // Returns the number of records the service sent.
    int load(const ReferenceTable& table);

private:
    std::unique_ptr<ServiceCall> call(const ReferenceTable& table);
    void writeRecord(const ReferenceTable& table, StoredReferenceRows& stored, const QVector<QVariant>& values,
                     db::Statement& update, db::Statement& insert);
    void markNotSentDeleted(const ReferenceTable& table, const StoredReferenceRows& stored);

    db::Database& m_database;
    HttpTransport& m_transport;
    SoapParameters m_credentials;
    ExchangeProgress* m_progress;
    std::unique_ptr<PrefetchedCall> m_prefetched;
};

}  // namespace exchange
