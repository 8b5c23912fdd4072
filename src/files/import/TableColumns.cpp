/*
 * Reads a table's column names, type codes and null flags from the server's system tables and
 * matches DBF field names against them. findTable looks up whether the table exists, the
 * constructor loads the non-computed columns in field order, and find matches a field name exactly
 * or, for ten-character names, by prefix, caching every answer.
 */
#include "files/import/TableColumns.h"

#include "db/Dataset.h"
#include "db/Statement.h"

namespace files {
namespace {

constexpr int kDbfNameLength = 10;

}  // namespace

std::optional<QString> TableColumns::findTable(db::Database& database, const QString& table)
{
    db::Statement statement(database, QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATION_FIELDS "
                                                     "WHERE RDB$RELATION_NAME=:TABLE_NAME"));
    // No row gives an invalid value; a table that has no rows in RDB$RELATION_FIELDS is therefore
    // treated as missing.
    const QVariant found = statement.setText(QStringLiteral("TABLE_NAME"), table).scalar();
    if (!found.isValid())
        return std::nullopt;
    // System table names come back space-padded, so the name is trimmed before it is returned.
    return found.toString().trimmed();
}

TableColumns::TableColumns(db::Database& database, const QString& table) : m_table(table)
{
    db::Statement statement(database,
        QStringLiteral("SELECT r.RDB$FIELD_NAME, f.RDB$FIELD_TYPE, r.RDB$NULL_FLAG "
                       "FROM RDB$RELATION_FIELDS r JOIN RDB$FIELDS f ON (r.RDB$FIELD_SOURCE=f.RDB$FIELD_NAME) "
                       "WHERE r.RDB$RELATION_NAME=:TABLE_NAME AND f.RDB$COMPUTED_BLR IS NULL\n"
                       "ORDER BY r.RDB$FIELD_POSITION"));
    const db::Dataset rows = statement.setText(QStringLiteral("TABLE_NAME"), table).open();
    m_columns.reserve(rows.rowCount());
    for (int row = 0; row < rows.rowCount(); ++row) {
        TableColumn column;
        column.name = rows.value(row, 0).toString().trimmed();
        column.type = rows.value(row, 1).toInt();
        // A column accepts null when its null flag is missing or zero.
        column.nullable = rows.value(row, 2).isNull() || rows.value(row, 2).toInt() == 0;
        m_columns.append(column);
    }
}

std::optional<TableColumn> TableColumns::find(const QString& fieldName) const
{
    const auto cached = m_cache.constFind(fieldName);
    if (cached != m_cache.constEnd())
        return *cached;
    // Matching is case-sensitive. An exact match is tried first, so a ten-character field that is
    // also a whole column name never falls back to a prefix match.
    std::optional<TableColumn> match;
    for (const TableColumn& column : m_columns) {
        if (column.name == fieldName) {
            match = column;
            break;
        }
    }
    if (!match && fieldName.size() == kDbfNameLength) {
        for (const TableColumn& column : m_columns) {
            // Columns are in field-position order, so "DOC_NUMBER" picks the first column that
            // begins with it, such as "DOC_NUMBER_EXT".
            if (column.name.startsWith(fieldName)) {
                match = column;
                break;
            }
        }
    }
    // Misses are cached too, so an unknown field is searched for only once per load.
    m_cache.insert(fieldName, match);
    return match;
}

}  // namespace files
