#pragma once

#include <QString>

namespace core {

// Where the program's files are on this workstation.
//
// The settings file "Parvenox.ini" lies beside the executable when that folder is writable,
// otherwise in $XDG_CONFIG_HOME/parvenox/; the environment variable PARVENOX_INI names another
// file. "ErrorLog.txt", the upgrade file "Parvenox.sql" and the folder "import" lie beside the
// settings file.
//
// The sibling monitoring program's settings file is read only, for its database path:
// $PARVENOX_SIBLING_INI, by default $XDG_CONFIG_HOME/quendal/QUENDAL.INI. When that file names
// no database, the default is $PARVENOX_SIBLING_DB, else $XDG_DATA_HOME/quendal/QUENDAL.GDB.
struct AppPaths {
    QString executableDir;
    QString settingsFile;
    QString siblingSettingsFile;
    QString siblingDefaultDatabase;

    // The paths for an executable in the given folder, by the rules above.
    static AppPaths forExecutable(const QString& executableDir);

    QString dataDir() const;
    QString errorLogFile() const;
    QString upgradeFile() const;
    QString importDir() const;
};

// The documents the program writes for the office applications go below this folder:
// the system's temporary folder, to which each export appends "Parvenox" and its suffix.
QString exportRoot();

}  // namespace core
