#pragma once

#include "files/export/QueryExport.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace db {
class Database;
}

namespace files {

// A reference the export offers: its caption and its table.
struct ExportedReference {
    QString caption;
    QString table;
};

// The references of the retail-declaration data, in the order they are written.
const QVector<ExportedReference>& exportedReferences();

// What an export of references wrote: the rows, and the values written with characters the DOS
// page lacks replaced.
struct ReferenceExportResult {
    int rows = 0;
    int changedValues = 0;
};

// Writes each table into folder/TABLE.DBF (replacing an older file), in the order given. The
// folder is created when missing; an empty folder gives "Укажите имя файла для выгрузки!". A
// table name is first looked up in the database's own metadata. Passwords are written only
// when asked for (QueryExport.h). An error stops the export at the failing table; files written
// before stay.
ReferenceExportResult exportReferences(db::Database& database, const QString& folder, const QStringList& tables,
                                       ExportPasswords passwords = ExportPasswords::LeftOut);

// The message of a finished export: "Выгружено записей: " + rows, and, when some values were
// written with replaced characters, how many.
QString referenceExportMessage(const ReferenceExportResult& result);

}  // namespace files
