#pragma once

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

// Writes each table into folder/TABLE.DBF (replacing an older file), in the order given, and
// returns the number of rows written. The folder is created when missing; an empty folder
// gives "Укажите имя файла для выгрузки!". A table name is first looked up in the database's
// own metadata. An error stops the export at the failing table; files written before stay.
int exportReferences(db::Database& database, const QString& folder, const QStringList& tables);

}  // namespace files
