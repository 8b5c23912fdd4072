/*
 * Builds the where clause of the lines view from the request id and the filter keys. The bound
 * values are collected beside the text, in the order their conditions are appended.
 */
#include "requests/LineFilter.h"

namespace requests {
namespace {

const QString kAll = QStringLiteral("0");
const QString kNone = QStringLiteral("-1");

}  // namespace

LineFilterLine lineFilterLine(qint64 requestId, const LineFilter& filter)
{
    LineFilterLine result;
    result.line = QStringLiteral("where Request_LS.REQUESTID=:REQUESTID");
    result.bindings.append({QStringLiteral("REQUESTID"), requestId});
    // "-1" tests for null and adds no value; an empty key or "0" adds nothing. Any other key is
    // bound as a number, e.g. "12" adds GROUPID=:GROUPID with 12.
    if (filter.groupKey == kNone) {
        result.line += QStringLiteral(" and SP_REQ.GROUPID is null");
    } else if (!filter.groupKey.isEmpty() && filter.groupKey != kAll) {
        result.line += QStringLiteral(" and SP_REQ.GROUPID=:GROUPID");
        result.bindings.append({QStringLiteral("GROUPID"), filter.groupKey.toLongLong()});
    }
    if (filter.mnnKey == kNone) {
        result.line += QStringLiteral(" and SP_REQ.C_MNN is null");
    } else if (!filter.mnnKey.isEmpty() && filter.mnnKey != kAll) {
        // Unlike the group, the international name's code is bound as text.
        result.line += QStringLiteral(" and SP_REQ.C_MNN=:C_MNN");
        result.bindings.append({QStringLiteral("C_MNN"), filter.mnnKey});
    }
    // The last two filters are fixed conditions with no bound values.
    if (filter.hideEmpty)
        result.line += QStringLiteral(" and REQUEST_LS.KO <> 0");
    if (filter.expensive)
        result.line += QStringLiteral(" and SP_REQ.EXPENSIVE = '+'");
    return result;
}

}  // namespace requests
