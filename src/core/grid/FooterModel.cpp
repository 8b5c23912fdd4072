/*
 * Recomputes the footer row from a DatasetModel. For each column it copies the tooltip, then fills
 * in a fixed text or a sum of that column's cell values over all rows, as the column's FooterSpec
 * asks. Sums use the Total accumulator, which keeps integers and db::Numeric values exact and adds
 * doubles separately. m_present records whether any column has something to show.
 */
#include "core/grid/FooterModel.h"

#include "core/grid/DatasetModel.h"
#include "core/grid/NumberFormat.h"
#include "db/Numeric.h"

namespace core::grid {
namespace {

// Adds numbers exactly while they are exact, and falls back to double once a float appears.
class Total {
public:
    void add(const QVariant& value)
    {
        // Null cells are skipped, so they add nothing to the sum.
        if (!value.isValid())
            return;
        if (value.metaType() == QMetaType::fromType<db::Numeric>()) {
            m_exact = m_exact + value.value<db::Numeric>();
            return;
        }
        switch (value.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
            // Integer types are converted to Numeric, so they stay exact.
            m_exact = m_exact + db::Numeric::fromInt(value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            m_float += value.toDouble();
            m_hasFloat = true;
            break;
        default:
            // Other types, such as text, are parsed as numbers. Text that does not parse is
            // ignored.
            if (const auto parsed = db::Numeric::fromString(value.toString()))
                m_exact = m_exact + *parsed;
            break;
        }
    }

    QVariant result() const
    {
        // Once any double appears, the result is a double. For example, an int 1 and a double 0.5
        // give 1.5.
        if (m_hasFloat)
            return m_float + m_exact.toDouble();
        return QVariant::fromValue(m_exact);
    }

private:
    db::Numeric m_exact;
    double m_float = 0;
    bool m_hasFloat = false;
};

}  // namespace

void FooterModel::recalculate(const DatasetModel& model)
{
    const int columns = model.columnCount();
    const int rows = model.rowCount();
    // Each recalculation starts from fresh cells, one per current column.
    m_cells = QVector<FooterCell>(columns);
    m_present = false;
    for (int c = 0; c < columns; ++c) {
        const GridColumn& column = model.column(c);
        FooterCell& cell = m_cells[c];
        cell.toolTip = column.footer.toolTip;
        switch (column.footer.kind) {
        case FooterSpec::Kind::None:
            // A column with no footer counts toward presence only when it has a tooltip.
            if (!cell.toolTip.isEmpty())
                m_present = true;
            continue;
        case FooterSpec::Kind::Text:
            cell.text = column.footer.text;
            break;
        case FooterSpec::Kind::Sum: {
            if (!model.isOpen())
                break;  // a closed list has no sums, not zeros
            Total total;
            // Reading through cellValue means calculated columns are summed via the rules too.
            for (int r = 0; r < rows; ++r)
                total.add(model.cellValue(r, c));
            cell.value = total.result();
            // The footer's own format is used when set, otherwise the column's display format.
            const QString& format = column.footer.format.isEmpty() ? column.displayFormat : column.footer.format;
            cell.text = displayText(cell.value, db::FieldType::Numeric, format);
            break;
        }
        }
        m_present = true;
    }
}

const FooterCell& FooterModel::cell(int column) const
{
    static const FooterCell empty;
    // An out-of-range column gets a static empty cell, so callers need not check the count first.
    return column >= 0 && column < m_cells.size() ? m_cells[column] : empty;
}

}  // namespace core::grid
