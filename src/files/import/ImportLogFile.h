#pragma once

#include <QString>
#include <QStringList>

namespace files {

// Appends the record of one load to the log file "Import_log.txt" (created when missing):
// a line of "*", what was loaded (a file, a folder or "Автоматическое обновление"), the date
// and time, then the lines of the result text. UTF-8. An AppError names the file when it cannot
// be written. Afterwards the file is cut as "ErrorLog.txt" is (core::trimLogFile), so it never
// grows without bound.
void appendImportLog(const QString& logFile, const QString& source, const QString& dateTime, const QStringList& lines);

}  // namespace files
