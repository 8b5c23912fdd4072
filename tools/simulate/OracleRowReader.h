#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace db {
class Database;
}

namespace simulate {

// Reads the current rows of one table for many keys at once: the keys are grouped by the first
// column of the table's primary key and fetched a batch of values at a time through that index,
// so a day's check costs a few statements per table, not one per row.
class OracleRowReader {
public:
    explicit OracleRowReader(db::Database& database);

    // Every column of the rows with these keys (column names upper case), by rowIdentity of the
    // key as given; a key whose row is absent is absent from the result.
    QHash<QString, QVariantMap> read(const QString& table, const QList<QVariantMap>& keys);

    // The table's primary key columns in order (empty for a table without one).
    QStringList primaryKey(const QString& table);

private:
    QList<QVariantMap> fetch(const QString& table, const QString& column, const QList<QVariant>& values);

    db::Database& m_database;
    QHash<QString, QStringList> m_primaryKeys;
};

}  // namespace simulate
