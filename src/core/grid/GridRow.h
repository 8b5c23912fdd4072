#pragma once

#include <QString>
#include <QVariant>

namespace core::grid {

class DatasetModel;

// One row of a grid's dataset, as the window's rules see it: values by field name.
// Cheap to copy; valid while the model keeps its dataset.
class GridRow {
public:
    GridRow(const DatasetModel& model, int row) : m_model(&model), m_row(row) {}

    int index() const { return m_row; }
    // The value of a dataset field; an invalid QVariant for null or for a field the dataset lacks.
    const QVariant& value(const QString& field) const;
    bool isNull(const QString& field) const { return !value(field).isValid(); }
    QString text(const QString& field) const { return value(field).toString(); }
    const DatasetModel& model() const { return *m_model; }

private:
    const DatasetModel* m_model;
    int m_row;
};

}  // namespace core::grid
