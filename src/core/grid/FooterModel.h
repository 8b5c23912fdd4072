#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

namespace core::grid {

class DatasetModel;

// One cell of a grid's footer row.
struct FooterCell {
    QString text;     // what the footer shows
    QVariant value;   // the sum (db::Numeric when every value was exact, double otherwise)
    QString toolTip;
};

// The footer row of a grid: per column a sum over all rows of the dataset or a fixed text, as
// the column's FooterSpec asks. Sums of NUMERIC values are exact; a closed dataset has none.
class FooterModel {
public:
    void recalculate(const DatasetModel& model);
    void clear() { m_cells.clear(); m_present = false; }

    // True when some column has a footer, so that the grid shows the row.
    bool isPresent() const { return m_present; }
    int columnCount() const { return static_cast<int>(m_cells.size()); }
    const FooterCell& cell(int column) const;

private:
    QVector<FooterCell> m_cells;
    bool m_present = false;
};

}  // namespace core::grid
