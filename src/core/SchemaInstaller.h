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

}  // namespace core
