#include "files/import/ImportLogFile.h"

#include "core/AppError.h"
#include "core/ErrorLog.h"

#include <QFile>
#include <QTextStream>

namespace files {

void appendImportLog(const QString& logFile, const QString& source, const QString& dateTime, const QStringList& lines)
{
    QFile file(logFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        throw core::AppError(QStringLiteral("Не удалось записать журнал загрузки \"%1\": %2").arg(logFile, file.errorString()));
    QTextStream out(&file);
    out << QString(60, QLatin1Char('*')) << '\n' << source << '\n' << QStringLiteral("Дата загрузки: ") << dateTime << '\n';
    for (const QString& line : lines)
        out << line << '\n';
    out.flush();
    file.close();
    // One load with many bad records writes megabytes: the log keeps only its latest part.
    core::trimLogFile(logFile);
}

}  // namespace files
