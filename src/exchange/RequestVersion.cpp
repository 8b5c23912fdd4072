/*
 * Turns a request version into the two forms the exchange needs: named SQL parameters matching
 * condition(), and SOAP parameters with the dates in ISO form.
 */
#include "exchange/RequestVersion.h"

#include "db/Statement.h"
#include "exchange/ServiceCall.h"

namespace exchange {

void RequestVersion::bind(db::Statement& statement) const
{
    statement.bind({{QStringLiteral("DATE_REQ"), dateReq},
                    {QStringLiteral("DATE_VER"), dateVer},
                    {QStringLiteral("LTYPE"), ltype},
                    {QStringLiteral("LPU"), lpu}});
}

SoapParameters RequestVersion::parameters(const QString& password) const
{
    // The credentials come first, followed by the version's fields.
    SoapParameters result = credentials(lpu, password);
    result.append({QStringLiteral("Date_Req"), dateReq.toString(Qt::ISODate)});
    result.append({QStringLiteral("Date_Ver"), dateVer.toString(Qt::ISODate)});
    result.append({QStringLiteral("LType"), ltype});
    return result;
}

}  // namespace exchange
