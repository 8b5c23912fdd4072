/*
 * Finds absolute paths for the programs the coordinator starts, looking from the folder that holds
 * the simulate executable. The constructor fills every path at once, so a ToolPaths object either
 * holds all of them or throws.
 */
#include "ToolPaths.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace simulate {

namespace {

QString findProgram(const QDir& folder, const QString& name, const QString& buildFolder)
{
    // The folder beside the executable is tried first, then the sibling build folder, for example
    // ../admin/ next to tools/simulate.
    for (const QString& candidate : {folder.filePath(name), folder.filePath(QStringLiteral("../%1/%2").arg(buildFolder, name))}) {
        const QFileInfo info(candidate);
        // The canonical path resolves ".." and symbolic links.
        if (info.isFile() && info.isExecutable())
            return info.canonicalFilePath();
    }
    throw std::runtime_error(QStringLiteral("%1 not found beside %2").arg(name, folder.path()).toStdString());
}

QString findPublishFile(const QDir& folder)
{
    const QFileInfo installed(folder.filePath(QStringLiteral("../share/parvenox/publish-demo.json")));
    if (installed.isFile())
        return installed.canonicalFilePath();
    // The fallback is a path fixed at compile time, returned without checking that it exists.
    return QStringLiteral(PARVENOX_SIMULATE_PUBLISH_FILE);
}

}  // namespace

ToolPaths::ToolPaths(const QString& simulateExe)
{
    const QFileInfo self(simulateExe);
    const QDir folder = self.absoluteDir();
    m_simulate = self.absoluteFilePath();
    m_admin = findProgram(folder, QStringLiteral("parvenox-admin"), QStringLiteral("admin"));
    m_department = findProgram(folder, QStringLiteral("parvenox-department"), QStringLiteral("department"));
    m_publishFile = findPublishFile(folder);
}

}  // namespace simulate
