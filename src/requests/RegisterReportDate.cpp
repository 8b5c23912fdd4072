/*
 * Two date rules over a request row's period start, version date, Department approval and sending
 * stamps. Dates become midnight times so they can be compared with the timestamps. Neither
 * function reads the database or the clock: `now` and the last approved sending come in from the
 * caller.
 */
#include "requests/RegisterReportDate.h"

#include "requests/RequestRow.h"

#include <algorithm>

namespace requests {

QDateTime registerReportTime(const RequestRow& request, const QDateTime& now)
{
    const QDateTime periodStart(request.dateReq, QTime(0, 0));
    const QDateTime version(request.dateVer, QTime(0, 0));
    // Both dates must have passed. When either lies ahead, for example a period starting
    // 2027-01-01 while now is in 2026, the later of the two dates is returned.
    if (now >= periodStart && now >= version) {
        if (request.dateReq.year() == now.date().year())
            return now;
        if (request.depChanged.isValid())
            return request.depChanged;
        if (request.tsSend.isValid())
            return request.tsSend;
        return version;
    }
    return std::max(version, periodStart);
}

QDateTime registerChangeTime(const RequestRow& request, const QDateTime& lastApprovedSending)
{
    if (!lastApprovedSending.isValid())
        return QDateTime(request.dateReq, QTime(0, 0));
    if (!request.dateVer.isValid())
        return lastApprovedSending;
    return std::min(lastApprovedSending, QDateTime(request.dateVer, QTime(0, 0)));
}

}  // namespace requests
