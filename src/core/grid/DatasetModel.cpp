/*
 * Serves a db::Dataset to Qt views through a list of columns. Each column is resolved once to a
 * dataset field index (m_columnField), or to -1 for a calculated column. For calculated columns,
 * the value, text, style, tooltip, editability and commit come from the GridRules callbacks.
 * setDataset and setColumns rebuild the name index and the column resolution inside a model reset,
 * then recount the footer and emit footerChanged. Edits go through setData, which runs the rules'
 * commit before storing the value.
 */
#include "core/grid/DatasetModel.h"

#include "core/AppError.h"
#include "core/grid/NumberFormat.h"
#include "db/DbError.h"

namespace core::grid {

const QVariant& GridRow::value(const QString& field) const
{
    // An unknown field returns a static null value, so the returned reference always stays valid.
    static const QVariant null;
    const int index = m_model->fieldIndex(field);
    return index < 0 ? null : m_model->dataset().value(m_row, index);
}

DatasetModel::DatasetModel(QObject* parent) : QAbstractTableModel(parent) {}

void DatasetModel::setColumns(QVector<GridColumn> columns)
{
    // All of this happens inside the reset, so views never see m_columnField out of step with
    // m_columns.
    beginResetModel();
    m_columns = std::move(columns);
    ++m_columnsVersion;
    resolveColumns();
    recalculateFooter();
    endResetModel();
    emit footerChanged();
}

int DatasetModel::columnOfField(const QString& field) const
{
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

void DatasetModel::setColumnTitle(int column, const QString& title)
{
    // The index is not checked, so it must be a valid column. An unchanged title emits no signal.
    if (m_columns[column].title == title)
        return;
    m_columns[column].title = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void DatasetModel::setRules(GridRules rules)
{
    // Rules change calculated values and sums. So the footer is recounted and every cell repaints,
    // without resetting the model.
    m_rules = std::move(rules);
    recalculateFooter();
    refreshAll();
    emit footerChanged();
}

void DatasetModel::setDataset(db::Dataset dataset)
{
    beginResetModel();
    m_dataset = std::move(dataset);
    // An empty fetched dataset still counts as open. The footer relies on this to show zero sums
    // rather than none.
    m_open = true;
    m_fieldIndex.clear();
    const QVector<db::Field>& fields = m_dataset.fields();
    // Walking backwards lets earlier fields overwrite later ones. For fields "Name"(0) and
    // "NAME"(1), the key "NAME" ends up mapping to 0.
    for (int i = static_cast<int>(fields.size()) - 1; i >= 0; --i) {  // the first of equal names wins
        m_fieldIndex.insert(fields[i].name, i);
        m_fieldIndex.insert(fields[i].name.toUpper(), i);
    }
    // Columns are resolved only after the name index is rebuilt, because resolution reads it.
    resolveColumns();
    recalculateFooter();
    endResetModel();
    emit footerChanged();
}

void DatasetModel::close()
{
    beginResetModel();
    // The statement and field list are kept but the rows dropped. Field types and name lookups
    // still work; sortMark reports None because m_open is false.
    m_dataset = db::Dataset(m_dataset.sql(), m_dataset.fields());
    m_open = false;
    recalculateFooter();
    endResetModel();
    emit footerChanged();
}

void DatasetModel::resolveColumns()
{
    // Must run whenever the columns or the field index change. Stale indices would read the wrong
    // dataset field.
    m_columnField.resize(m_columns.size());
    for (int c = 0; c < m_columns.size(); ++c)
        m_columnField[c] = fieldIndex(m_columns[c].field);
}

void DatasetModel::recalculateFooter()
{
    m_footer.recalculate(*this);
}

int DatasetModel::fieldIndex(const QString& name) const
{
    // An exact match is tried first, then the upper-case form stored by setDataset. So "name"
    // finds a field "NAME".
    auto found = m_fieldIndex.constFind(name);
    if (found != m_fieldIndex.constEnd())
        return *found;
    found = m_fieldIndex.constFind(name.toUpper());
    return found == m_fieldIndex.constEnd() ? -1 : *found;
}

QVariant DatasetModel::cellValue(int row, int column) const
{
    // A stored field always wins. A calculated column without a value rule gives an invalid
    // QVariant.
    const int field = m_columnField[column];
    if (field >= 0)
        return m_dataset.value(row, field);
    if (m_rules.value)
        return m_rules.value(GridRow(*this, row), m_columns[column]);
    return {};
}

QString DatasetModel::cellText(int row, int column) const
{
    const GridColumn& gridColumn = m_columns[column];
    if (m_rules.text) {
        // A text rule returning nullopt falls back to the lookup text or the formatted value.
        if (std::optional<QString> text = m_rules.text(GridRow(*this, row), gridColumn))
            return *text;
    }
    const QVariant value = cellValue(row, column);
    if (gridColumn.lookup)
        return gridColumn.lookup->textOf(value);
    const int field = m_columnField[column];
    // Calculated columns are formatted as text.
    const db::FieldType type = field >= 0 ? m_dataset.fields()[field].type : db::FieldType::Text;
    return displayText(value, type, gridColumn.displayFormat);
}

CellStyle DatasetModel::cellStyle(int row, int column) const
{
    return m_rules.style ? m_rules.style(GridRow(*this, row), m_columns[column]) : CellStyle();
}

QString DatasetModel::cellToolTip(int row, int column) const
{
    return m_rules.toolTip ? m_rules.toolTip(GridRow(*this, row), m_columns[column]) : QString();
}

Qt::Alignment DatasetModel::cellAlignment(int column) const
{
    const GridColumn& gridColumn = m_columns[column];
    if (gridColumn.alignment)
        return *gridColumn.alignment;
    const int field = m_columnField[column];
    // Lookup columns show text, so they align left even when the key is numeric.
    const bool number = !gridColumn.lookup && field >= 0 && isNumberField(m_dataset.fields()[field].type);
    return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

bool DatasetModel::isCellEditable(int row, int column) const
{
    const GridColumn& gridColumn = m_columns[column];
    // Calculated columns are never editable. Without an editable rule, every column that is not
    // read-only is editable.
    if (gridColumn.readOnly || m_columnField[column] < 0)
        return false;
    return !m_rules.editable || m_rules.editable(GridRow(*this, row), gridColumn);
}

int DatasetModel::findRow(const QString& field, const QVariant& value) const
{
    const int index = fieldIndex(field);
    // An invalid value never matches any row.
    if (index < 0 || !value.isValid())
        return -1;
    const int rows = m_dataset.rowCount();
    bool isInteger = false;
    const qlonglong wantedNumber = value.toLongLong(&isInteger);
    const db::FieldType type = m_dataset.fields()[index].type;
    // The fast path runs only when the value converts to an integer and the field is Integer. For
    // example, the text "42" matches a cell holding 42. Null cells are skipped.
    if (isInteger && type == db::FieldType::Integer) {
        // Keys are integers almost always: compared without making a text per row.
        for (int r = 0; r < rows; ++r) {
            const QVariant& cell = m_dataset.value(r, index);
            if (cell.isValid() && cell.toLongLong() == wantedNumber)
                return r;
        }
        return -1;
    }
    // Otherwise the texts are compared, so 42 does not match a text cell holding "042".
    const QString wanted = value.toString();
    for (int r = 0; r < rows; ++r) {
        if (m_dataset.value(r, index).toString() == wanted)
            return r;
    }
    return -1;
}

void DatasetModel::setFieldValue(int row, const QString& field, const QVariant& value)
{
    const int index = fieldIndex(field);
    if (index < 0)
        return;
    // No commit rule runs here, because the caller has already saved the value. The row is not
    // checked.
    m_dataset.setValue(row, index, value);
    recalculateFooter();
    // With no columns, index(row, -1) would be invalid, so the signal is skipped.
    if (!m_columns.isEmpty())
        emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
    emit footerChanged();
}

void DatasetModel::refreshAll()
{
    // The guard avoids an inverted range on an empty model.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    // The model is a flat table: a valid parent has no rows.
    return parent.isValid() ? 0 : m_dataset.rowCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // A hideText style blanks the cell without computing its text.
        if (m_rules.style && m_rules.style(GridRow(*this, row), m_columns[column]).hideText)
            return QString();
        return cellText(row, column);
    case Qt::EditRole:
    case FieldValueRole:
        // Editors receive the raw value, which is the key of a lookup column, not the text shown.
        return cellValue(row, column);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(cellAlignment(column));
    case Qt::ToolTipRole: {
        const QString tip = cellToolTip(row, column);
        // An empty tooltip becomes an invalid variant, so no tooltip box appears.
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case StyleRole:
        return QVariant::fromValue(cellStyle(row, column));
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // Row headers count from 1.
        if (role == Qt::DisplayRole)
            return section + 1;
        return {};
    }
    if (section < 0 || section >= m_columns.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_columns[section].caption();
    case Qt::ToolTipRole:
        // The title "Group|Caption" shows the tooltip "Group: Caption".
        return QString(m_columns[section].title).replace(u'|', QStringLiteral(": "));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case GroupTitleRole:
        return m_columns[section].group();
    case SortMarkRole:
        return static_cast<int>(sortMark(section));
    default:
        return {};
    }
}

int DatasetModel::sortPosition(int column) const
{
    const GridColumn& gridColumn = m_columns[column];
    if (!gridColumn.titleButton)
        return 0;
    // The +1 makes the position 1-based, and turns a missing sort field (-1) into 0, meaning it
    // cannot sort. A sort field at index 2 gives 3.
    return fieldIndex(gridColumn.sortByField()) + 1;
}

SortMark DatasetModel::sortMark(int column) const
{
    const int position = sortPosition(column);
    // A closed dataset, or a column that cannot sort, shows no mark; otherwise TitleSort reads the
    // mark from the statement.
    if (!m_open || position <= 0)
        return SortMark::None;
    return TitleSort::mark(m_dataset.sql(), position);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (isCellEditable(index.row(), index.column()))
        result |= Qt::ItemIsEditable;
    return result;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !isCellEditable(index.row(), index.column()))
        return false;
    const int row = index.row();
    const int field = m_columnField[index.column()];
    // An unchanged value reports success without calling the commit rule.
    if (m_dataset.value(row, field) == value)
        return true;
    // If the commit rule throws one of these errors, its message is emitted and false is returned.
    // The dataset keeps the old value.
    try {
        if (m_rules.commit)
            m_rules.commit(GridRow(*this, row), m_columns[index.column()], value);
    } catch (const core::AppError& error) {
        emit editFailed(error.message());
        return false;
    } catch (const db::DbError& error) {
        emit editFailed(error.message());
        return false;
    } catch (const std::exception& error) {
        emit editFailed(QString::fromUtf8(error.what()));
        return false;
    }
    // The value is stored only after the commit succeeded. The footer is recounted because sums
    // may include this column.
    m_dataset.setValue(row, field, value);
    recalculateFooter();
    emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
    emit footerChanged();
    return true;
}

}  // namespace core::grid
