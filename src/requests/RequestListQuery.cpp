/*
 * Builds the request list's SQL statement and the filter that goes into it. requestListSql joins
 * seven lines with newlines and leaves the line at kRequestFilterLine empty, so the caller can put
 * the "where" line from buildRequestFilter there without touching the column list or the order
 * clause. buildRequestFilter adds each condition and its bound value together, so every
 * placeholder in `line` has a matching binding.
 */
#include "requests/RequestListQuery.h"

#include "core/RunState.h"

#include <QStringList>

namespace requests {

// The REJECT join takes the newest REQFILES row for the same period, version, source and
// institution that is marked as a rejection and not deleted. The FILES join takes the newest
// undeleted file of type 0, but only for summaries ('+') that are not approved-and-unsent, so
// FILESID is 1 only for those. The order clause sorts by period start and then version date,
// newest first, then by source, by COMMON and by name descending.
QString requestListSql()
{
    return QStringList{
        QStringLiteral(
            "select distinct Request.id, Request.name, Request.date_req, Request.date_ver, Request.ltype, "
            "Request.userid, Request.common, Request.ts_send, Request.Changedate, Request.depchanged, SP_PODR.NAME PODR, "
            "Request.LPU, SP_REQLPU.NAME LPU_NAME, Request.ACCEPTDATE, Request.REJECTDATE, REJECT.TEXT REJECTTEXT, "
            "(CASE When FILES.ID>0 then 1 else 0 end) FILESID "),
        QStringLiteral("from Request "),
        QStringLiteral("join SP_USER on (SP_USER.NAME=Request.USERID)"),
        QStringLiteral("join SP_REQLPU on (SP_REQLPU.ID=Request.LPU)"),
        QStringLiteral(
            "left outer join SP_PODR on (SP_PODR.ID=SP_USER.PODRID)  left join REQFILES REJECT on (REJECT.ID=(SELECT "
            "MAX(REQFILES.ID) FROM REQFILES WHERE Request.date_req=REQFILES.date_req and "
            "Request.date_ver=REQFILES.date_ver and Request.ltype=REQFILES.ltype and  Request.LPU=REQFILES.LPU_ID AND "
            "REQFILES.REJECT='+' and REQFILES.DEL<>'+' )) left join REQFILES FILES on (FILES.ID=(SELECT MAX(R.ID) FROM "
            "REQFILES R WHERE Request.date_req=R.date_req and Request.date_ver=R.date_ver and Request.ltype=R.ltype and "
            " Request.LPU=R.LPU_ID AND R.FTYPE=0 and R.DEL<>'+' ) and REQUEST.COMMON='+' and not (REQUEST.depchanged "
            "is not null and REQUEST.TS_SEND is null)) "),
        QString(),
        QStringLiteral("order by 3 desc, 4 desc, 5, 7, 2 desc"),
    }
        .join(u'\n');
}

RequestFilter buildRequestFilter(const core::RunState& state, const QString& sourceCode)
{
    RequestFilter filter;
    QStringList parts;
    if (state.role == QLatin1String("v")) {
        parts << QStringLiteral("Request.userid=:USERID");
        filter.bindings.append({QStringLiteral("USERID"), state.userName});
    } else if (state.role == QLatin1String("b")) {
        // A head of department without a department sees nothing rather than an error.
        bool isNumber = false;
        // A department id that is not a number is bound as null, and an equality with null is
        // never true in SQL, so the condition matches no row.
        const qlonglong podr = state.departmentId.trimmed().toLongLong(&isNumber);
        parts << QStringLiteral("SP_USER.PODRID=:PODRID");
        filter.bindings.append({QStringLiteral("PODRID"), isNumber ? QVariant(podr) : QVariant()});
    }
    // The institution condition is added for every role, so the where clause is never empty.
    parts << QStringLiteral("REQUEST.LPU=:LPU");
    filter.bindings.append({QStringLiteral("LPU"), state.institutionId});
    // An empty source or "0" means all sources. Any other code is bound as an integer, and a code
    // that is not a number binds 0.
    if (!sourceCode.isEmpty() && sourceCode != QLatin1String("0")) {
        parts << QStringLiteral("Request.LTYPE=:LTYPE");
        filter.bindings.append({QStringLiteral("LTYPE"), sourceCode.toInt()});
    }
    // Example: role "v" with source "2" gives "where Request.userid=:USERID and REQUEST.LPU=:LPU
    // and Request.LTYPE=:LTYPE", with three bindings in that order.
    filter.line = QStringLiteral("where ") + parts.join(QStringLiteral(" and "));
    return filter;
}

}  // namespace requests
