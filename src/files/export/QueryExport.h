#pragma once

#include <QString>

namespace db {
class Database;
}

namespace files {

// What an export wrote: every row, the rows that are not marked deleted (a query without a
// DEL column counts none), and the values whose text the DOS page could not hold as it was.
struct QueryExportResult {
    int rows = 0;
    int live = 0;
    int changedValues = 0;
};

// Passwords (PasswordColumns.h) are left out unless the caller asks for them: a password column
// then gets no field and a password among other values (a setting) stays blank. A file with
// passwords written is readable by its owner only.
enum class ExportPasswords { LeftOut, Written };

// Writes the result of a select into a new DBF file in the DOS code page, one field per column
// (DbfFieldMapping.h), one record per row; null values leave their fields blank. An existing
// file of the name is replaced. Text the DOS page lacks never stops the export: it is written
// as close as the page allows (DosFieldText.h) and counted. Errors of the server or of the DBF
// component stop the export; the file then holds the records written so far.
QueryExportResult QueryExport(db::Database& database, const QString& sql, const QString& dbfPath,
                              ExportPasswords passwords = ExportPasswords::LeftOut);

}  // namespace files
