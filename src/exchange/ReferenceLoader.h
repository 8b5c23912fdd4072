#pragma once

#include "exchange/SoapEnvelope.h"

#include <QVariant>
#include <QVector>

namespace db {
class Database;
class Statement;
}

namespace exchange {

class ExchangeProgress;
class HttpTransport;
struct ReferenceTable;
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

    // Returns the number of records the service sent.
    int load(const ReferenceTable& table);

private:
    void writeRecord(const ReferenceTable& table, StoredReferenceRows& stored, const QVector<QVariant>& values,
                     db::Statement& update, db::Statement& insert);
    void markNotSentDeleted(const ReferenceTable& table, const StoredReferenceRows& stored);

    db::Database& m_database;
    HttpTransport& m_transport;
    SoapParameters m_credentials;
    ExchangeProgress* m_progress;
};

}  // namespace exchange
