#pragma once

#include "db/Statement.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>

namespace db {
class Database;
}

namespace beneficiaries {

class OldRegisterProblems;

// One table of the older register program's database, row by row through a cursor: only the
// row at hand is in memory, whatever the size of the register. The values come in the form our
// columns take (see OldRegisterValues); a value that is not what its column needs, or text with
// a control character, is noted as a problem of the row, named by the table, the row's key and
// the column, and read as empty, so that the import goes on and finds every such row.
class OldRegisterRows {
public:
    OldRegisterRows(db::Database& database, const QString& sql, const QString& ogrn, QString table,
                    OldRegisterProblems& problems);
    OldRegisterRows(const OldRegisterRows&) = delete;
    OldRegisterRows& operator=(const OldRegisterRows&) = delete;

    bool next();
    const QString& table() const { return m_table; }
    // "ID=5", as the problem lines name the row.
    QString key() const;
    QVariant id() const;

    // The raw value; an error naming the table when it lacks the column.
    const QVariant& at(const char* column) const;
    QVariant text(const char* column);
    // The trimmed text, which may not be longer than `length` (never cut).
    QVariant text(const char* column, int length);
    QVariant date(const char* column);
    QVariant dateTime(const char* column);
    QVariant integer(const char* column);
    QVariant number(const char* column);

    // Notes a problem of the current row.
    void problem(const QString& column, const QString& text);
    bool rowHasProblems() const { return m_rowProblems > 0; }

private:
    template <class Convert>
    QVariant converted(const char* column, Convert&& convert);

    db::Statement m_statement;
    QString m_table;
    OldRegisterProblems& m_problems;
    // By the column's name as the callers spell it (ASCII): looked up for every value of every row.
    QHash<QByteArray, int> m_columns;
    int m_row = 0;
    int m_rowProblems = 0;
};

}  // namespace beneficiaries
