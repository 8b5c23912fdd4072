/*
 * Keeps all values in one flat vector, row after row, with the column count fixed from the fields
 * at construction. The value at row r, column c sits at r * columns + c: with 3 columns, row 2,
 * column 1 is index 7.
 */
#include "db/Dataset.h"

#include <stdexcept>

namespace db {

Dataset::Dataset(QString sql, QVector<Field> fields)
    : m_sql(std::move(sql)), m_fields(std::move(fields)), m_columns(m_fields.size())
{
}

int Dataset::fieldIndex(const QString& name) const
{
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        // With duplicate names the first field wins.
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int Dataset::requireField(const QString& name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw std::out_of_range("no field " + name.toStdString() + " in the result");
    return index;
}

void Dataset::appendRow(QVector<QVariant>&& values)
{
    Q_ASSERT(values.size() == m_columns);
    for (auto& value : values)
        m_values.append(std::move(value));
}

// Reads exactly columnCount() values from the pointer, with no check.
void Dataset::appendRow(const QVariant* values)
{
    for (qsizetype i = 0; i < m_columns; ++i)
        m_values.append(values[i]);
}

void Dataset::removeRow(int row)
{
    // Later rows move up by one, so their indices drop by one.
    m_values.remove(row * m_columns, m_columns);
}

}  // namespace db
