#pragma once

#include <QDateTime>
#include <QString>

namespace core {

// "ErrorLog.txt": one line per server error, "<date time>: EIBError: <message> (<code>)".
// Before a line is added, a file above 100000 bytes is cut to its last 50000 characters,
// starting after the first line break within the first 100 of them, so it never grows without
// bound and never starts with half a line.
void appendErrorLog(const QString& path, const QDateTime& when, const QString& message, long code);

// The cut above, for any log file of ours that is appended to without end.
void trimLogFile(const QString& path);

}  // namespace core
