#pragma once

#include "exchange/SoapEnvelope.h"

namespace db {
class Database;
}

namespace exchange {

class ExchangeProgress;
class HttpTransport;
struct ReferenceTable;

// Refreshes one reference table from the service: the whole table is marked deleted, every
// record sent revives or adds its row. Rows the service no longer sends stay marked deleted.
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
    db::Database& m_database;
    HttpTransport& m_transport;
    SoapParameters m_credentials;
    ExchangeProgress* m_progress;
};

}  // namespace exchange
