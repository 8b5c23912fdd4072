#pragma once

#include <QString>

namespace core {

// Where the program's files are on this workstation.
//
// The settings file "Parvenox.ini" lies beside the executable when that folder is writable,
// otherwise in $XDG_CONFIG_HOME/parvenox/; the environment variable PARVENOX_INI names another
// file. The upgrade file "Parvenox.sql" and the folder "import" lie beside the settings file;
// so does "ErrorLog.txt", except for a per-user settings file, whose log goes to
// $XDG_STATE_HOME/parvenox/. A per-user settings file that does not exist yet starts as a copy
// of the system's default, parvenox/Parvenox.ini in $XDG_CONFIG_DIRS (/etc/xdg), when there is one.
//
// The sibling monitoring program's settings file is read only, for its database path:
// $PARVENOX_SIBLING_INI, by default $XDG_CONFIG_HOME/quendal/QUENDAL.INI. When that file names
// no database, the default is $PARVENOX_SIBLING_DB, else $XDG_DATA_HOME/quendal/QUENDAL.GDB.
struct AppPaths {
    QString executableDir;
    QString settingsFile;
    QString siblingSettingsFile;
    QString siblingDefaultDatabase;
    bool perUserSettings = false;    // the settings file is the user's own in $XDG_CONFIG_HOME
    QString systemSettingsFile;      // the system's default for a new per-user file, or empty

    // The paths for an executable in the given folder, by the rules above.
    static AppPaths forExecutable(const QString& executableDir);

    QString dataDir() const;
    QString errorLogFile() const;
    QString upgradeFile() const;
    QString importDir() const;
};

// The documents the program writes for the office applications go below this folder: the
// user's own cache folder ($XDG_CACHE_HOME/parvenox, not the temporary folder that other users
// of the machine can list), to which each export appends "Parvenox" and its suffix.
QString exportRoot();

}  // namespace core
