/*
 * Names the files handed to other programs: prepareExportFolder makes and empties a folder under
 * the root, exportFileName picks a name in it that collides with nothing and holds no refused
 * characters, newDocumentPath chains the two, and readWholeFile reads a file back; failures go out
 * as AppError.
 */
#include "core/ExportFiles.h"

#include "core/AppError.h"
#include "core/TextServices.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace core {
namespace {

void deleteFilesBelow(const QString& folder)
{
    // Hidden and system files are listed too; directories are not, so they stay.
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // A read-only file gets owner write first; a failure of either call is ignored and the
        // file stays.
        QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
        QFile::remove(path);
    }
}

QString firstFreeName(const QString& folder, const QString& pattern)
{
    // Counts from 0: with "a.doc" and "a-0.doc" present, "a-1.doc" is returned; the loop ends only
    // at a free name.
    for (int n = 0;; ++n) {
        const QString candidate = folder + pattern.arg(n);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

bool isBadPath(const QString& path)
{
    static const QString badAnywhere = QStringLiteral("<>\"[]|");
    for (const QChar c : path) {
        if (badAnywhere.contains(c))
            return true;
    }
    // The folder part may hold backslashes, so only the file part is tested for one.
    return QFileInfo(path).fileName().contains(QLatin1Char('\\'));
}

}  // namespace

QString prepareExportFolder(const QString& suffix, const QString& root)
{
    // The trailing slash lets callers append a file name directly.
    const QString folder = QDir(root).filePath(QStringLiteral("Parvenox") + suffix) + QLatin1Char('/');
    if (!QDir().mkpath(folder))
        throw AppError(QStringLiteral("Не удалось создать папку %1").arg(folder));
    deleteFilesBelow(folder);
    return folder;
}

QString exportFileName(const QString& folder, const QString& base, const QString& extension)
{
    const QString name = safeFileName(base);
    QString path = folder + name + QLatin1Char('.') + extension;
    // Example: base "Report", ext "xls": "Report.xls", or "Report-0.xls" when that exists.
    if (QFileInfo::exists(path))
        path = firstFreeName(folder, name + QStringLiteral("-%1.") + extension);
    // The test runs after numbering on the whole path, folder included; the fallback is "R0.xls",
    // "R1.xls" and so on.
    if (isBadPath(path))
        path = firstFreeName(folder, QStringLiteral("R%1.") + extension);
    return path;
}

QString newDocumentPath(const QString& base, const QString& extension, const QString& root)
{
    return exportFileName(prepareExportFolder(QString(), root), base, extension);
}

QByteArray readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Не удалось прочитать файл %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

}  // namespace core
