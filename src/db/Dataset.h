#pragma once

#include "db/Field.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace db {

// The whole result of a select, fetched at once (the grids need exact counts): field
// descriptions and rows of values. Null is an invalid QVariant; NUMERIC columns with decimals
// hold db::Numeric, integers qlonglong, dates QDate, timestamps QDateTime, text and text blobs
// QString, binary blobs QByteArray.
class Dataset {
public:
    Dataset() = default;
    Dataset(QString sql, QVector<Field> fields);

    const QString& sql() const { return m_sql; }
    const QVector<Field>& fields() const { return m_fields; }
    int columnCount() const { return static_cast<int>(m_fields.size()); }
    int rowCount() const { return m_columns ? static_cast<int>(m_values.size() / m_columns) : 0; }
    bool isEmpty() const { return rowCount() == 0; }

    // Column by name, compared without regard to case; -1 when absent.
    int fieldIndex(const QString& name) const;
    // Like fieldIndex, but a missing column is a programming error reported with its name.
    int requireField(const QString& name) const;

    const QVariant& value(int row, int column) const { return m_values[row * m_columns + column]; }
    const QVariant& value(int row, const QString& name) const { return value(row, requireField(name)); }
    void setValue(int row, int column, QVariant value) { m_values[row * m_columns + column] = std::move(value); }

    // Appends a row; `values` must hold columnCount() values.
    void appendRow(QVector<QVariant>&& values);
    void appendRow(const QVariant* values);
    void removeRow(int row);
    void reserveRows(int rows) { m_values.reserve(static_cast<qsizetype>(rows) * m_columns); }

private:
    QString m_sql;
    QVector<Field> m_fields;
    qsizetype m_columns = 0;
    QVector<QVariant> m_values;  // row after row
};

}  // namespace db
