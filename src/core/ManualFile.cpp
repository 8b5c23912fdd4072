/*
 * Tries three paths relative to the program's folder in a fixed order and returns the first that
 * exists. The result passes through cleanPath, so "bin/../share/..." comes back without the
 * "bin/.." part.
 */
#include "core/ManualFile.h"

#include <QDir>
#include <QFileInfo>

namespace core {

QString findManual(const QString& executableDir, const QString& legacyName)
{
    const QDir folder(executableDir);
    for (const QString& candidate : {folder.absoluteFilePath(legacyName),
                                     folder.absoluteFilePath(QStringLiteral("../share/doc/parvenox/Руководство.html")),
                                     folder.absoluteFilePath(QStringLiteral("Руководство.html"))}) {
        if (QFileInfo::exists(candidate))
            return QDir::cleanPath(candidate);
    }
    return {};
}

}  // namespace core
