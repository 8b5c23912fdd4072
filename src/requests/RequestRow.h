#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace core::grid {
class GridRow;
}

namespace db {
class Dataset;
}

namespace requests {

// One request as the request list shows it: its key columns and the Department's state.
struct RequestRow {
    qint64 id = 0;
    QString name;
    QDate dateReq;       // period start
    QDate dateVer;       // version date of the allowed list
    QString ltype;       // financing source code as text, "" when null
    QString userId;
    QString common;      // "+" summary, "-" department request
    QDateTime tsSend;    // sent to the Department
    QDateTime depChanged;  // approved by the Department
    QDateTime acceptDate;  // accepted for review
    QDateTime rejectDate;  // rejected
    QString rejectText;
    QString lpu;
    bool hasFiles = false;

    bool isSummary() const { return common == QLatin1String("+"); }
    bool isSent() const { return tsSend.isValid(); }
    bool isApproved() const { return depChanged.isValid(); }
    bool isAccepted() const { return acceptDate.isValid(); }
    bool isRejected() const { return rejectDate.isValid(); }
    // Rejected at or after its sending: the rejection answers this sending.
    bool isRejectedAfterSending() const { return isRejected() && isSent() && rejectDate >= tsSend; }
    // What the Department approved is stored as a summary that was never sent.
    bool isApprovedCopy() const { return isSummary() && isApproved() && !isSent(); }

    static RequestRow from(const core::grid::GridRow& row);
    static RequestRow from(const db::Dataset& dataset, int row);
};

// The text of a REQFILES.TEXT value: the column holds raw bytes, texts in Windows-1251.
QString reqFilesText(const QVariant& value);

}  // namespace requests
