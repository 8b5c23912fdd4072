#pragma once

#include "db/Database.h"

#include <QString>

namespace core {

// Where the older register program's database is: section [OldRegister] of the settings file,
// key DataBasePath (a plain path for the embedded engine, "host:path" for a server), and for a
// server path the keys User (SYSDBA when absent) and Password (empty when absent). Nothing of
// it is built into the program: the administrator writes the keys, and without a path the
// import refuses to start.
struct OldRegisterSettings {
    static const QString kSection;
    static const QString kPathKey;
    static const QString kUserKey;
    static const QString kPasswordKey;

    // The connection parameters from the settings file; an AppError saying which key to write
    // when the path is missing.
    static db::Database::Params read(const QString& settingsFile);
    static void write(const QString& settingsFile, const db::Database::Params& params);
};

}  // namespace core
