/*
 * Calls the GetAcceptedReq service and reads its answer into ApprovedLine records. latestApproval
 * then finds the latest DepChanged moment among them, using parseApprovalMoment to accept several
 * date formats.
 */
#include "exchange/AcceptedReqCall.h"

#include "exchange/RequestVersion.h"
#include "exchange/ServiceCall.h"

namespace exchange {

QVector<ApprovedLine> fetchApprovedLines(HttpTransport& transport, const RequestVersion& version, const QString& password)
{
    const ServiceCall call(transport, QStringLiteral("GetAcceptedReq"), version.parameters(password));
    QVector<ApprovedLine> lines;
    // Each child element must be an AcceptedReq with ReqID and KO; otherwise requireRecordName or
    // requiredText reports the given message.
    for (const pugi::xml_node& record : childElements(call.result())) {
        requireRecordName(record, QStringLiteral("AcceptedReq"), QStringLiteral("Не найден элемент AcceptedReq"));
        ApprovedLine line;
        line.reqId = requiredText(record, QStringLiteral("ReqID"), QStringLiteral("Не найден AcceptedReq\\ReqID"));
        line.ko = requiredText(record, QStringLiteral("KO"), QStringLiteral("Не найден AcceptedReq\\KO"));
        // An absent DepChanged becomes an empty string, which latestApproval skips.
        line.depChanged = optionalText(record, QStringLiteral("DepChanged")).value_or(QString()).trimmed();
        lines.append(line);
    }
    return lines;
}

QDateTime parseApprovalMoment(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Text longer than a bare yyyy-MM-dd date may carry a time and is tried with
    // parseServiceDateTime first. If that fails, the fixed formats below are tried in turn.
    if (trimmed.length() > 10) {
        const QDateTime moment = parseServiceDateTime(trimmed);
        if (moment.isValid())
            return moment;
    }
    const QDate date = QDate::fromString(trimmed, QStringLiteral("yyyy-MM-dd"));
    // A bare date stands for its midnight.
    if (date.isValid())
        return QDateTime(date, QTime(0, 0));
    for (const QString& format : {QStringLiteral("dd.MM.yyyy H:mm:ss"), QStringLiteral("dd.MM.yyyy")}) {
        const QDateTime moment = QDateTime::fromString(trimmed, format);
        if (moment.isValid())
            return moment;
    }
    // An invalid QDateTime when no format matches.
    return {};
}

QDateTime latestApproval(const QVector<ApprovedLine>& lines)
{
    QDateTime latest;
    for (const ApprovedLine& line : lines) {
        if (line.depChanged.isEmpty())
            continue;
        const QDateTime moment = parseApprovalMoment(line.depChanged);
        // An unreadable non-empty date is reported through raiseStructureError, not skipped.
        if (!moment.isValid())
            raiseStructureError(QStringLiteral("Неправильная дата AcceptedReq\\DepChanged: \"%1\"").arg(line.depChanged));
        if (!latest.isValid() || moment > latest)
            latest = moment;
    }
    // Invalid when no line carries a date.
    return latest;
}

}  // namespace exchange
