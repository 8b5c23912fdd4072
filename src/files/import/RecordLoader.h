#pragma once

#include "files/import/TableColumns.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

namespace db {
class Database;
class Statement;
}  // namespace db

namespace files {

class DbfTable;

// Writes DBF records into one table by its primary key: a record whose key row exists updates
// that row, any other is inserted. Field names are matched against the table's own columns;
// values always travel as bound parameters. Statements of the same shape are prepared once.
class RecordLoader {
public:
    enum class Result { Added, Updated };

    // `table` as the metadata names it (TableColumns::findTable).
    RecordLoader(db::Database& database, const QString& table);
    ~RecordLoader();
    RecordLoader(const RecordLoader&) = delete;
    RecordLoader& operator=(const RecordLoader&) = delete;

    const QStringList& keyColumns() const { return m_keyColumns; }

    // Loads the current record of `dbf`. Throws (core::AppError, db::DbError) when the record
    // cannot be loaded; the table is then as it was.
    Result loadRecord(const DbfTable& dbf);

private:
    db::Statement& statement(const QString& sql);

    db::Database& m_database;
    QString m_table;
    TableColumns m_columns;
    QStringList m_keyColumns;
    QHash<QString, std::shared_ptr<db::Statement>> m_statements;
};

}  // namespace files
