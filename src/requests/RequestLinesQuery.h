#pragma once

#include <QString>

namespace requests {

// The statement of the lines of one request: eight lines, the seventh the filter line (see
// lineFilterLine), the last the order clause that title clicks rewrite.
QString requestLinesSql();
inline constexpr int kLineFilterLine = 6;  // from 0

// What the Department approved earlier in the period: per medicine the sums of quantity and of
// quantity times price over the approved copies of earlier versions (parameter REQUESTID).
QString earlierApprovedSql();
// What it approved for the period's first version (parameters REQUESTID and DATE_REQ).
QString firstVersionSql();
// What the institution's pharmacies dispensed last year, federal and regional (parameters
// LPU_ID, FIRSTDATE and LASTDATE), from the monitoring program's prescriptions.
QString federalReleaseSql();
QString regionalReleaseSql();
// The time the Department last answered for the institution and source (parameters LPU, LTYPE).
QString lastApprovedSendingSql();

// The international names of a request's allowed list, for the name filter (parameters
// DATE_REQ, DATE_VER, LTYPE).
QString allowedNamesSql();

// Saves the reason of a line (parameters REASON, OLD_REQID, OLD_REQUESTID).
QString updateLineSql();

}  // namespace requests
