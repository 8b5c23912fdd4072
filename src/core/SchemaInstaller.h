#pragma once

#include <QString>

namespace db {
class Database;
}

namespace core {

// The folder of the schema scripts: $PARVENOX_SCHEMA_DIR when set, else "schema" beside the
// executable's share folder when installed, else the source tree's folder.
QString schemaDirectory();

// Runs every *.sql file of the folder in name order (UTF-8 text) on a connected database.
void installSchema(db::Database& database, const QString& directory = schemaDirectory());

// Creates a new database file from the schema scripts. Refuses an existing file.
void createDatabaseFromSchema(const QString& path, const QString& directory = schemaDirectory());

// A new database for an institution starting from nothing: the schema and the program's first
// user, the administrator "admin" (requests role "a", register and import "+;+") with the given
// password, so that the login has somebody to let in. The password is refused when it is empty
// or longer than the login's field.
void createFirstDatabase(const QString& path, const QString& administratorPassword);
inline const QString kFirstAdministrator = QStringLiteral("admin");

}  // namespace core
