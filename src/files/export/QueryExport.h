#pragma once

#include <QString>

namespace db {
class Database;
}

namespace files {

// What an export wrote: every row, and the rows that are not marked deleted (a query without a
// DEL column counts none).
struct QueryExportResult {
    int rows = 0;
    int live = 0;
};

// Writes the result of a select into a new DBF file in the DOS code page, one field per column
// (DbfFieldMapping.h), one record per row; null values leave their fields blank. An existing
// file of the name is replaced. Errors of the server or of the DBF component stop the export;
// the file then holds the records written so far.
QueryExportResult QueryExport(db::Database& database, const QString& sql, const QString& dbfPath);

}  // namespace files
