#pragma once

#include <QDateTime>

namespace requests {

struct RequestRow;

// The date at which the summary register shows the register against a request: now for a period
// of the current year that has begun; for a past year the time the Department approved it, else
// the time it was sent, else its version date; for a period or version still to come, the later
// of the two.
QDateTime registerReportTime(const RequestRow& request, const QDateTime& now);

// Since when "Регистр изменений" counts the register's changes against a request: the latest
// sending of the institution and source that the Department approved (`lastApprovedSending`,
// invalid when none), but no later than the request's version date; the period start when
// nothing was approved yet.
QDateTime registerChangeTime(const RequestRow& request, const QDateTime& lastApprovedSending);

}  // namespace requests
