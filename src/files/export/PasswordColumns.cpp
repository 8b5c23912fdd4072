/*
 * Works out which values of a query's export are passwords. The constructor marks whole columns by
 * name and remembers where the SPARAMS value and key columns sit. isPassword then combines those
 * marks with the key text of the current row, so the statement must be positioned on a row.
 */
#include "files/export/PasswordColumns.h"

#include "db/Field.h"
#include "db/Statement.h"

namespace files {
namespace {

bool named(const db::Field& field, QLatin1String relation, QLatin1String column)
{
    return field.relation.trimmed().compare(relation, Qt::CaseInsensitive) == 0 &&
           field.column.trimmed().compare(column, Qt::CaseInsensitive) == 0;
}

}  // namespace

PasswordColumns::PasswordColumns(const QVector<db::Field>& columns) : m_passwordColumn(columns.size(), false)
{
    for (int c = 0; c < columns.size(); ++c) {
        const db::Field& field = columns[c];
        // Both the result name and the source column count, trimmed and in any letter case, so an
        // alias passw_old is marked too.
        m_passwordColumn[c] = field.name.trimmed().startsWith(QLatin1String("PASSW"), Qt::CaseInsensitive) ||
                              field.column.trimmed().startsWith(QLatin1String("PASSW"), Qt::CaseInsensitive);
        if (named(field, QLatin1String("SPARAMS"), QLatin1String("FVALUE")))
            m_settingValue = c;
        if (named(field, QLatin1String("SPARAMS"), QLatin1String("FIDENT")))
            m_settingKey = c;
    }
    // Without the key column no row can be judged, so the value column is not treated as a
    // password either.
    if (m_settingKey < 0)
        m_settingValue = -1;
}

bool PasswordColumns::isPasswordColumn(int column) const
{
    // An index out of range gives false.
    return m_passwordColumn.value(column, false);
}

bool PasswordColumns::anyPassword() const
{
    return m_settingValue >= 0 || m_passwordColumn.contains(true);
}

bool PasswordColumns::isPassword(const db::Statement& row, int column) const
{
    if (isPasswordColumn(column))
        return true;
    return column == m_settingValue &&
           row.value(m_settingKey).toString().contains(QLatin1String("PASSWORD"), Qt::CaseInsensitive);
}

}  // namespace files
