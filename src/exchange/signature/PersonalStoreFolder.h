#pragma once

#include <QString>

namespace exchange::signature {

// The folder of the personal certificate store "MY" when the settings file names none:
// $XDG_DATA_HOME/parvenox/certs/MY.
QString defaultPersonalStoreFolder();

// The folder of the personal store: key "MY" of section "Certificates" of the settings file,
// else the default above.
QString personalStoreFolder(const QString& settingsFile);

}  // namespace exchange::signature
