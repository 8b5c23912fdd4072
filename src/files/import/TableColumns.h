#pragma once

#include <QHash>
#include <QString>
#include <QVector>

#include <optional>

namespace db {
class Database;
}

namespace files {

// A column of a table as the database's own metadata describes it: the name (the only form in
// which a name from a file ever reaches a statement), the server's type code and whether the
// column takes null.
struct TableColumn {
    // Type codes of RDB$FIELDS.RDB$FIELD_TYPE.
    static constexpr int kSmallint = 7;
    static constexpr int kInteger = 8;
    static constexpr int kFloat = 10;
    static constexpr int kDate = 12;
    static constexpr int kTime = 13;
    static constexpr int kChar = 14;
    static constexpr int kBigint = 16;  // also NUMERIC and DECIMAL above 9 digits
    static constexpr int kBoolean = 23;
    static constexpr int kInt128 = 26;
    static constexpr int kDouble = 27;
    static constexpr int kTimestamp = 35;
    static constexpr int kVarchar = 37;

    QString name;
    int type = 0;
    bool nullable = true;

    bool isDate() const { return type == kDate || type == kTimestamp; }
    bool isText() const { return type == kChar || type == kVarchar; }
    bool isExactNumber() const { return type == kSmallint || type == kInteger || type == kBigint || type == kInt128; }
    bool isFloat() const { return type == kFloat || type == kDouble; }
};

// The columns of one table, read from the metadata once and kept for every later record: the
// column cache of a load. Computed columns are left out, since nothing can be stored in them.
class TableColumns {
public:
    // True when the table exists; `table` is then its name as the metadata writes it.
    static std::optional<QString> findTable(db::Database& database, const QString& table);

    TableColumns(db::Database& database, const QString& table);

    const QString& table() const { return m_table; }
    // The column a DBF field loads. A field name of exactly 10 characters may be a column name
    // cut to the DBF limit, so it also matches the first column (in table order) it begins.
    // Nothing when no column matches.
    std::optional<TableColumn> find(const QString& fieldName) const;

private:
    QString m_table;
    QVector<TableColumn> m_columns;
    mutable QHash<QString, std::optional<TableColumn>> m_cache;
};

}  // namespace files
