/*
 * Reads rows of a table by key through the oracle's connection. read() picks one probe column and
 * collects the keys' distinct values of it. It fetches the matching rows in IN lists of at most
 * kBatch values, then compares each key with the fetched rows on every column the key carries. The
 * first full match is returned under the key's rowIdentity. primaryKey() asks the system tables
 * for the primary key columns in order and caches them per table name.
 */
#include "OracleRowReader.h"

#include "OracleValues.h"

#include "db/Database.h"
#include "db/Statement.h"

#include <QSet>

#include <stdexcept>

namespace simulate {
namespace {

// For example, 450 distinct values go out as three statements of 200, 200 and 50 values.
constexpr int kBatch = 200;  // well below the server's limit of values in one IN list

}  // namespace

OracleRowReader::OracleRowReader(db::Database& database) : m_database(database) {}

QStringList OracleRowReader::primaryKey(const QString& table)
{
    const QString name = sqlName(table);
    // Empty column lists are cached too, so a table without a primary key is looked up only once.
    if (auto it = m_primaryKeys.find(name); it != m_primaryKeys.end())
        return it.value();
    db::Statement statement(m_database, QStringLiteral(
        "select trim(S.RDB$FIELD_NAME) from RDB$RELATION_CONSTRAINTS C "
        "join RDB$INDEX_SEGMENTS S on S.RDB$INDEX_NAME=C.RDB$INDEX_NAME "
        "where C.RDB$RELATION_NAME=:TABLE_NAME and C.RDB$CONSTRAINT_TYPE='PRIMARY KEY' order by S.RDB$FIELD_POSITION"));
    statement.setText(QStringLiteral("TABLE_NAME"), name);
    const db::Dataset rows = statement.open();
    QStringList columns;
    for (int row = 0; row < rows.rowCount(); ++row)
        columns << rows.value(row, 0).toString().trimmed().toUpper();
    m_primaryKeys.insert(name, columns);
    return columns;
}

QHash<QString, QVariantMap> OracleRowReader::read(const QString& table, const QList<QVariantMap>& keys)
{
    QHash<QString, QVariantMap> found;
    const QString name = sqlName(table);
    // An empty name or no keys returns nothing without a query.
    if (name.isEmpty() || keys.isEmpty())
        return found;
    // The probe column: the first primary key column the keys carry, else their first column.
    QString probe;
    const QStringList primary = primaryKey(name);
    for (const QString& column : primary) {
        // Only the first key decides the probe, so all keys of one call should carry the same
        // columns.
        if (keys.first().contains(column) || keys.first().contains(column.toLower())) {
            probe = column;
            break;
        }
    }
    if (probe.isEmpty())
        probe = sqlName(keys.first().firstKey());
    if (probe.isEmpty())
        return found;

    auto keyValue = [](const QVariantMap& key, const QString& column) {
        for (auto it = key.begin(); it != key.end(); ++it)
            if (it.key().toUpper() == column)
                return it.value();
        return QVariant();
    };
    QList<QVariant> values;
    QSet<QString> seen;
    for (const QVariantMap& key : keys) {
        const QVariant value = keyValue(key, probe);
        // Values are deduplicated by canonical form, so each one enters the IN list once.
        if (seen.contains(canonicalValue(value)))
            continue;
        seen.insert(canonicalValue(value));
        values.append(bindableKeyValue(value));
    }
    QHash<QString, QList<QVariantMap>> rowsByProbe;
    for (int from = 0; from < values.size(); from += kBatch) {
        for (const QVariantMap& row : fetch(name, probe, values.mid(from, kBatch)))
            rowsByProbe[canonicalValue(row.value(probe))].append(row);
    }
    for (const QVariantMap& key : keys) {
        for (const QVariantMap& row : rowsByProbe.value(canonicalValue(keyValue(key, probe)))) {
            bool same = true;
            // Every column the key carries must match. For key {A:5, B:1}, fetched rows with A=5
            // and B=2 are passed over and a row with A=5 and B=1 is taken.
            for (auto it = key.begin(); it != key.end() && same; ++it)
                same = sameValue(row.value(it.key().toUpper()), it.value());
            if (same) {
                // The first matching row wins; a key with no match is absent from the result.
                found.insert(rowIdentity(name, key), row);
                break;
            }
        }
    }
    return found;
}

QList<QVariantMap> OracleRowReader::fetch(const QString& table, const QString& column, const QList<QVariant>& values)
{
    QStringList parameters;
    for (int i = 0; i < values.size(); ++i)
        parameters << QStringLiteral(":K%1").arg(i);
    // Double-quoted identifiers are matched exactly as written, so the table and column must be
    // spelled as the system tables store them. The values go in as bound parameters K0, K1 and so
    // on.
    db::Statement statement(m_database, QStringLiteral("select * from \"%1\" where \"%2\" in (%3)")
                                            .arg(table, column, parameters.join(u',')));
    for (int i = 0; i < values.size(); ++i)
        statement.bind(QStringLiteral("K%1").arg(i), values[i]);
    const db::Dataset rows = statement.open();
    QList<QVariantMap> result;
    for (int row = 0; row < rows.rowCount(); ++row) {
        QVariantMap values;
        for (int c = 0; c < rows.columnCount(); ++c)
            values.insert(rows.fields()[c].name.toUpper(), rows.value(row, c));
        result.append(values);
    }
    return result;
}

}  // namespace simulate
