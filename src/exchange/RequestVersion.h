#pragma once

#include "exchange/SoapEnvelope.h"

#include <QDate>
#include <QString>

namespace db {
class Statement;
}

namespace exchange {

// One version of an institution's requests: period start, version date, financing source and
// institution. The Department answers about versions, and every state column is written for
// all requests of a version at once.
struct RequestVersion {
    QDate dateReq;
    QDate dateVer;
    QString ltype;  // the source code, "1", "2" or "7"
    QString lpu;    // the institution code

    // The condition naming the version's requests in table REQUEST.
    static QString condition()
    {
        return QStringLiteral("where date_req=:DATE_REQ and date_ver=:DATE_VER and ltype=:LTYPE and LPU=:LPU");
    }

    // Binds DATE_REQ, DATE_VER, LTYPE and LPU.
    void bind(db::Statement& statement) const;

    // LPU_ID, Password, Date_Req, Date_Ver and LType of the Department's version methods.
    SoapParameters parameters(const QString& password) const;
};

}  // namespace exchange
