#pragma once

#include "exchange/ApprovedCopies.h"

#include <QDateTime>
#include <QString>
#include <QVector>

namespace exchange {

class HttpTransport;
struct RequestVersion;

// The lines the Department approved for a version (GetAcceptedReq), in the order it sends them;
// none while nothing is approved. Every record must be an AcceptedReq with ReqID and KO,
// otherwise the structure error is raised.
QVector<ApprovedLine> fetchApprovedLines(HttpTransport& transport, const RequestVersion& version, const QString& password);

// The moment of an approval as a line names it: "YYYY-MM-DDThh:mm:ss", the same with a blank
// instead of the T, a bare "YYYY-MM-DD" (midnight), or the workstation's "dd.MM.yyyy" with or
// without the time. Invalid when the text is none of them.
QDateTime parseApprovalMoment(const QString& text);

// The latest moment the lines name; invalid when none names one. A moment that cannot be read
// is a structure error.
QDateTime latestApproval(const QVector<ApprovedLine>& lines);

}  // namespace exchange
