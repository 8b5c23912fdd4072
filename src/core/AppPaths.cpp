/*
 * Works out every location once, in forExecutable, from the executable's folder, environment
 * overrides and the XDG folders. The other methods derive their paths from the chosen settings
 * file, so dataDir, the upgrade file and the import folder follow it wherever it lands.
 */
#include "core/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace core {
namespace {

// A variable that is set but empty counts as unset and yields the fallback.
QString environmentOr(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

QString configHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString stateHome()
{
    return environmentOr("XDG_STATE_HOME", QDir::homePath() + QStringLiteral("/.local/state"));
}

// The first parvenox/Parvenox.ini of the system's configuration folders, not the user's own.
QString systemSettings(const QString& perUser)
{
    // Skips a match that resolves to the per-user file itself, since the generic config locations
    // include the user's own folder.
    for (const QString& found : QStandardPaths::locateAll(QStandardPaths::GenericConfigLocation,
                                                          QStringLiteral("parvenox/Parvenox.ini"))) {
        if (QFileInfo(found).absoluteFilePath() != QFileInfo(perUser).absoluteFilePath())
            return found;
    }
    return {};
}

}  // namespace

AppPaths AppPaths::forExecutable(const QString& executableDir)
{
    AppPaths paths;
    paths.executableDir = executableDir;
    const QFileInfo folder(executableDir);
    const QString besideProgram = QDir(executableDir).filePath(QStringLiteral("Parvenox.ini"));
    const QString perUser = configHome() + QStringLiteral("/parvenox/Parvenox.ini");
    // A writable /opt/app gives /opt/app/Parvenox.ini, a read-only one gives the per-user file,
    // and PARVENOX_INI wins over both.
    paths.settingsFile = environmentOr("PARVENOX_INI", folder.isDir() && folder.isWritable() ? besideProgram : perUser);
    // This is a plain string comparison, so an override naming exactly the per-user path still
    // counts as per-user.
    paths.perUserSettings = paths.settingsFile == perUser;
    if (paths.perUserSettings)
        paths.systemSettingsFile = systemSettings(perUser);
    paths.siblingSettingsFile = environmentOr("PARVENOX_SIBLING_INI", configHome() + QStringLiteral("/quendal/QUENDAL.INI"));
    paths.siblingDefaultDatabase = environmentOr("PARVENOX_SIBLING_DB", dataHome() + QStringLiteral("/quendal/QUENDAL.GDB"));
    return paths;
}

QString AppPaths::dataDir() const
{
    return QFileInfo(settingsFile).absolutePath();
}

QString AppPaths::errorLogFile() const
{
    // A per-user settings file keeps its log in the state folder, not in the config folder beside
    // the settings.
    const QString folder = perUserSettings ? stateHome() + QStringLiteral("/parvenox") : dataDir();
    return QDir(folder).filePath(QStringLiteral("ErrorLog.txt"));
}

QString AppPaths::upgradeFile() const
{
    return QDir(dataDir()).filePath(QStringLiteral("Parvenox.sql"));
}

QString AppPaths::importDir() const
{
    return QDir(dataDir()).filePath(QStringLiteral("import"));
}

QString exportRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/parvenox");
}

}  // namespace core
