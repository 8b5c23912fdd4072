/*
 * Locates the personal store folder from the settings file, else under the per-user data folder.
 */
#include "exchange/signature/PersonalStoreFolder.h"

#include "core/IniFile.h"

#include <QStandardPaths>

namespace exchange::signature {

QString defaultPersonalStoreFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/parvenox/certs/MY");
}

QString personalStoreFolder(const QString& settingsFile)
{
    const QString folder = core::readIniValue(settingsFile, QStringLiteral("MY"), QString(), QStringLiteral("Certificates"));
    // A setting of only blanks counts as absent; a named folder comes back trimmed.
    return folder.trimmed().isEmpty() ? defaultPersonalStoreFolder() : folder.trimmed();
}

}  // namespace exchange::signature
