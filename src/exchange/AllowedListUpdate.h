#pragma once

#include "exchange/SoapEnvelope.h"

#include <QString>

namespace db {
class Database;
}

namespace exchange {

class ExchangeProgress;
class HttpTransport;

// Refreshes the allowed medicine lists (REQLIST) of one financing source from GetReqList.
// Every version the service sends is deleted once, before its first row, and refilled with
// the rows sent; then every request of such a version receives, without a quantity, each
// medicine that is new in its version and that it lacks. Each request's additions are
// committed (retaining) on their own, after the lists themselves.
class AllowedListUpdate {
public:
    AllowedListUpdate(db::Database& database, HttpTransport& transport, SoapParameters credentials,
                      ExchangeProgress* progress = nullptr);

    // `ltype` is the source code: "1", "2" or "7".
    void update(const QString& ltype);

private:
    struct Version;

    Version openVersion(const QString& dateReq, const QString& dateVer, const QString& ltype);
    void appendNewMedicines(const Version& version, const QString& ltype);

    db::Database& m_database;
    HttpTransport& m_transport;
    SoapParameters m_credentials;
    ExchangeProgress* m_progress;
};

}  // namespace exchange
