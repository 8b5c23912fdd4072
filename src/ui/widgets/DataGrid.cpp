/*
 * Provides a table view over a GridItemModel with a grouping title header, a cell delegate with
 * ellipsis buttons and a footer row below the data. Rows come from a query. open, reopen and
 * titleSort replace the model's dataset; reopen and titleSort remember the current and selected
 * rows before the change and find them again after it, by the ID field or by position when there
 * is none. Model resets drive column sizing: beforeReset captures the visual layout, and
 * afterReset either sizes a new column set or reapplies that layout. Column order and widths
 * persist per window, user and grid object name through QSettings, and keyboard shortcuts resize
 * and move columns.
 */
#include "ui/widgets/DataGrid.h"

#include "core/grid/GridQuery.h"
#include "core/grid/TitleSort.h"
#include "ui/widgets/GridDelegate.h"
#include "ui/widgets/GridFooter.h"
#include "ui/widgets/GridItemModel.h"
#include "ui/widgets/GroupHeader.h"
#include "ui/widgets/WaitCursor.h"

#include <QApplication>
#include <QHash>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScrollBar>
#include <QSettings>
#include <QToolTip>

#include <algorithm>

namespace ui {
namespace {

using core::grid::GridColumn;

// The field whose values identify rows across reopens and in goToId.
const QString kIdField = QStringLiteral("ID");

// No repainting while the rows are replaced.
class UpdatesOff {
public:
    // Keeps the previous state so that a widget whose updates were already off stays that way when
    // the guard ends.
    explicit UpdatesOff(QWidget* widget) : m_widget(widget), m_was(widget->updatesEnabled())
    {
        m_widget->setUpdatesEnabled(false);
    }
    // The destructor also runs when an exception leaves the scope, as in titleSort, so updates
    // come back on either way.
    ~UpdatesOff() { m_widget->setUpdatesEnabled(m_was); }
    UpdatesOff(const UpdatesOff&) = delete;
    UpdatesOff& operator=(const UpdatesOff&) = delete;

private:
    QWidget* m_widget;
    bool m_was;
};

// Characters a field's values usually take, for the width a column starts with.
int typicalChars(const db::Field& field)
{
    constexpr int kWidest = 40;
    switch (field.type) {
    case db::FieldType::Text:
    case db::FieldType::Bytes:
        // Text and Bytes use their declared length clamped to 1..40: a length of 0 gives 1, and
        // 255 gives 40.
        return std::clamp(field.length, 1, kWidest);
    case db::FieldType::TextBlob:
        return kWidest;
    case db::FieldType::Date:
        return 10;
    case db::FieldType::Timestamp:
        return 19;
    case db::FieldType::Time:
        return 8;
    case db::FieldType::Integer:
        return 10;
    case db::FieldType::Numeric:
    case db::FieldType::Float:
        return 14;
    case db::FieldType::Boolean:
        return 5;
    case db::FieldType::BinaryBlob:
        return 8;
    }
    // A type not listed above starts with 10 characters.
    return 10;
}

}  // namespace

DataGrid::DataGrid(QWidget* parent) : QTableView(parent)
{
    m_model = new GridItemModel(this);
    m_header = new GroupHeader(this);
    m_header->setMinimumSectionSize(2);  // Shift+Left narrows a column down to 2 pixels
    setHorizontalHeader(m_header);
    setModel(m_model);
    m_delegate = new GridDelegate(this);
    setItemDelegate(m_delegate);
    // The footer gets the model and header by reference to line its cells up with the columns; it
    // stays hidden until updateGeometries finds a footer to show.
    m_footer = new GridFooter(*m_model, *m_header, this);
    m_footer->hide();

    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::SelectedClicked);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of the font height plus 6 pixels, which the user cannot drag.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    updateSelectionMode();

    connect(m_header, &GroupHeader::titleClicked, this, &DataGrid::onTitleClicked);
    connect(m_delegate, &GridDelegate::ellipsisClicked, this,
            [this](const QModelIndex& index) { emit ellipsisClicked(index.row(), index.column()); });
    // The reset pair lets afterReset choose between sizing new columns and keeping the layout the
    // user had.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &DataGrid::beforeReset);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::afterReset);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DataGrid::updateTitleButtons);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DataGrid::updateTitleButtons);
    connect(m_model, &core::grid::DatasetModel::footerChanged, this, &DataGrid::updateGeometries);
    // A title that gains or loses its group changes the height of the titles.
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, &DataGrid::updateGeometries);
    connect(m_model, &core::grid::DatasetModel::editFailed, this,
            [this](const QString& message) { QMessageBox::warning(this, QStringLiteral("Ошибка"), message); });
    // The footer is redrawn at each horizontal scroll position.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
    // Sets the titles' clickability for the model's row count at construction.
    updateTitleButtons();
}

DataGrid::~DataGrid() = default;

void DataGrid::open()
{
    // Without a query there is nothing to open, and the grid keeps its rows.
    if (!m_query)
        return;
    WaitCursor wait;
    m_model->setDataset(m_query->open());
    // A fresh dataset starts on its first row.
    if (m_model->rowCount() > 0)
        setCurrentRow(0);
}

void DataGrid::reopen()
{
    if (!m_query)
        return;
    WaitCursor wait;
    // The rows are remembered before the dataset is replaced, since the model reset clears the
    // current index and the selection.
    const RowMemory memory = rememberRows();
    {
        // Updates are off only while the dataset changes and are back on before restoreRows
        // scrolls to the row.
        UpdatesOff updates(this);
        m_model->setDataset(m_query->open());
    }
    restoreRows(memory);
}

void DataGrid::closeData()
{
    m_model->close();
}

void DataGrid::setColumns(QVector<GridColumn> columns)
{
    m_model->setColumns(std::move(columns));
}

void DataGrid::setupColumns(const QStringList& entries, const core::grid::FieldCaptionList& captions)
{
    setColumns(core::grid::setupGridColumns(entries, captions));
}

QVector<int> DataGrid::columnsInOrder() const
{
    // Walks the header in visual order and keeps the logical indexes of the visible columns;
    // columns 0, 1, 2 shown as 2, 0 with 1 hidden give [2, 0].
    QVector<int> order;
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        if (!m_header->isSectionHidden(logical))
            order.append(logical);
    }
    return order;
}

void DataGrid::titleSort(int column)
{
    // Sorting needs a query and rows; an out-of-range column is ignored.
    if (!m_query || m_model->rowCount() == 0 || column < 0 || column >= m_model->columnCount())
        return;
    const int position = m_model->sortPosition(column);
    // A position of zero or less means the column has no sort position, and nothing changes.
    if (position <= 0)
        return;
    WaitCursor wait;
    const RowMemory memory = rememberRows();
    const QString previous = m_query->sql();
    // The statement is rewritten to order by that position, and the previous text is kept to undo
    // the change if opening fails.
    m_query->setSql(core::grid::TitleSort::sortedStatement(previous, position));
    {
        UpdatesOff updates(this);
        try {
            m_model->setDataset(m_query->open());
        } catch (...) {
            m_query->setSql(previous);  // the rows on screen still follow the old order
            // After the statement is restored the error is rethrown, so restoreRows and
            // titleSorted are skipped.
            throw;
        }
    }
    restoreRows(memory);
    // Emitted only after the sorted rows are open and restored.
    emit titleSorted(column);
}

void DataGrid::onTitleClicked(int column)
{
    titleSort(column);
}

bool DataGrid::isMouseOverData() const
{
    // Maps the global cursor into the viewport; the result is true only over an actual row, not
    // over the empty area below the last one.
    const QPoint position = viewport()->mapFromGlobal(QCursor::pos());
    return viewport()->rect().contains(position) && rowAt(position.y()) >= 0;
}

void DataGrid::setMultiSelect(bool on)
{
    m_multiSelect = on;
    updateSelectionMode();
}

void DataGrid::setRowSelect(bool on)
{
    m_rowSelect = on;
    updateSelectionMode();
}

void DataGrid::setColumnResizing(bool on)
{
    m_columnResizing = on;
    // Interactive lets the user drag column borders and Fixed blocks that; handleKeyResize also
    // checks the flag.
    m_header->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void DataGrid::updateSelectionMode()
{
    // Multi-select always selects whole rows; single selection selects a row or a cell depending
    // on m_rowSelect.
    if (m_multiSelect) {
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        setSelectionBehavior(QAbstractItemView::SelectRows);
    } else {
        setSelectionMode(QAbstractItemView::SingleSelection);
        setSelectionBehavior(m_rowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    }
}

int DataGrid::currentRow() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : -1;
}

void DataGrid::setCurrentRow(int row)
{
    // Rows out of range and a grid without columns are ignored.
    if (row < 0 || row >= m_model->rowCount() || m_model->columnCount() == 0)
        return;
    // Keeps the current column when the row changes, clamped to the last column; an invalid
    // current index gives column 0.
    const int column = std::max(currentIndex().column(), 0);
    const QModelIndex index = m_model->index(row, std::min(column, m_model->columnCount() - 1));
    setCurrentIndex(index);
    scrollTo(index);
}

bool DataGrid::goToId(const QVariant& id)
{
    const int row = m_model->findRow(kIdField, id);
    // When no row has that ID the current row stays where it is.
    if (row < 0)
        return false;
    setCurrentRow(row);
    return true;
}

QVector<int> DataGrid::selectedRows() const
{
    QVector<int> rows;
    if (selectionModel()) {
        for (const QItemSelectionRange& range : selectionModel()->selection()) {
            for (int row = range.top(); row <= range.bottom(); ++row)
                rows.append(row);
        }
    }
    // Ranges become sorted row numbers without duplicates, so ranges 3-4 and 4-6 give [3, 4, 5,
    // 6]; with no selection the current row is used, and with no current row the list is empty.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.isEmpty() && currentRow() >= 0)
        rows.append(currentRow());
    return rows;
}

DataGrid::RowMemory DataGrid::rememberRows() const
{
    // Stores the current row and column and the current row's ID; in multi-select mode it also
    // stores the selected rows by ID, or by position when there is no ID field.
    RowMemory memory;
    const QModelIndex current = currentIndex();
    memory.row = current.isValid() ? current.row() : -1;
    memory.column = current.isValid() ? current.column() : 0;
    const int idField = m_model->fieldIndex(kIdField);
    const db::Dataset& dataset = m_model->dataset();
    if (idField >= 0 && memory.row >= 0)
        memory.id = dataset.value(memory.row, idField);
    if (m_multiSelect) {
        for (int row : selectedRows()) {
            if (idField >= 0)
                memory.selectedIds.append(dataset.value(row, idField));
            else
                memory.selectedRows.append(row);
        }
    }
    return memory;
}

void DataGrid::restoreRows(const RowMemory& memory)
{
    const int rows = m_model->rowCount();
    // An empty result or a grid without columns leaves nothing to select.
    if (rows == 0 || m_model->columnCount() == 0)
        return;
    const int idField = m_model->fieldIndex(kIdField);
    int row = -1;
    QVector<int> selected;
    if (idField >= 0) {
        // A remembered ID that is gone gives -1, which falls back to the first row below.
        row = memory.id.isValid() ? m_model->findRow(kIdField, memory.id) : -1;
        if (memory.selectedIds.size() > 1) {  // one selected row is the current one
            // IDs are compared as strings through a hash, so matching takes one pass over the
            // rows; a duplicate ID maps to its last row.
            QHash<QString, int> byId;
            for (int r = 0; r < rows; ++r)
                byId.insert(m_model->dataset().value(r, idField).toString(), r);
            for (const QVariant& id : memory.selectedIds) {
                const int found = byId.value(id.toString(), -1);
                if (found >= 0)
                    selected.append(found);
            }
        }
    } else {
        // Without an ID field rows return by position, clamped to the last row: row 12 of a 10-row
        // result becomes row 9, and -1 becomes row 0.
        row = std::min(memory.row, rows - 1);
        for (int r : memory.selectedRows) {
            if (r < rows)
                selected.append(r);
        }
    }
    row = std::max(row, 0);
    const QModelIndex index = m_model->index(row, std::clamp(memory.column, 0, m_model->columnCount() - 1));
    // Several rows are reselected as full rows, and the current index is set without touching that
    // selection; otherwise setting the current index alone selects the cell or row.
    if (m_multiSelect && selected.size() > 1) {
        QItemSelection selection;
        for (int r : selected)
            selection.select(m_model->index(r, 0), m_model->index(r, m_model->columnCount() - 1));
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    } else {
        setCurrentIndex(index);
    }
    scrollTo(index);
}

void DataGrid::beforeReset()
{
    // Captured while the header still describes the old columns.
    m_versionBeforeReset = m_model->columnsVersion();
    m_layoutBeforeReset = currentLayout();
}

void DataGrid::afterReset()
{
    // Columns count as unchanged only if the model's column version is the one before the reset
    // and the widths were last applied for that version.
    const bool sameColumns = m_model->columnsVersion() == m_versionBeforeReset && m_widthsVersion == m_versionBeforeReset;
    if (!sameColumns) {
        // A new column set gets its widths from its definitions, and the previous layout is
        // dropped.
        applyColumnWidths();
    } else {
        applyLayout(m_layoutBeforeReset);
        // m_widthsFromFields records whether default widths were based on real field types; before
        // the first open they fall back to 10 characters.
        if (!m_widthsFromFields && m_model->isOpen()) {
            // The columns came before the rows: now the fields are known, size the columns
            // that have no width of their own.
            for (int c = 0; c < m_model->columnCount(); ++c) {
                const GridColumn& column = m_model->column(c);
                if (column.width > 0)
                    continue;
                int width = defaultColumnWidth(c);
                if (column.narrowDefaultTo > 0)
                    width = std::min(width, column.narrowDefaultTo);
                m_header->resizeSection(c, width);
            }
            m_widthsFromFields = true;
        }
    }
    updateTitleButtons();
    updateGeometries();
}

void DataGrid::applyColumnWidths()
{
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const GridColumn& column = m_model->column(c);
        // A column's own width wins; otherwise the default from field and caption applies, capped
        // by narrowDefaultTo, so a default of 180 with narrowDefaultTo 60 gives 60.
        int width = column.width;
        if (width <= 0) {
            width = defaultColumnWidth(c);
            if (column.narrowDefaultTo > 0)
                width = std::min(width, column.narrowDefaultTo);
        }
        m_header->resizeSection(c, width);
    }
    // Recording the version makes the next reset with the same columns keep the layout instead of
    // resizing.
    m_widthsVersion = m_model->columnsVersion();
    // Widths chosen while the model is closed are redone at the first reset that brings rows.
    m_widthsFromFields = m_model->isOpen();
}

int DataGrid::defaultColumnWidth(int column) const
{
    const GridColumn& gridColumn = m_model->column(column);
    // A column whose field is not in the dataset gets 10 characters.
    int chars = 10;
    const int field = m_model->fieldIndex(gridColumn.field);
    if (field >= 0)
        chars = typicalChars(m_model->dataset().fields()[field]);
    // A lookup column is as wide as its longest text, from 1 to 40 characters, whatever the field
    // type.
    if (gridColumn.lookup) {
        chars = 1;
        for (int i = 0; i < gridColumn.lookup->size(); ++i)
            chars = std::max(chars, static_cast<int>(gridColumn.lookup->text(i).size()));
        chars = std::min(chars, 40);
    }
    // The wider of data and caption wins: with a 7-pixel average character a Date column gets
    // 7*10+8 = 78 pixels, unless its caption width plus 16 is larger.
    const int dataWidth = fontMetrics().averageCharWidth() * chars + 8;
    const int titleWidth = QFontMetrics(m_header->font()).horizontalAdvance(gridColumn.caption()) + 16;
    return std::max(dataWidth, titleWidth);
}

void DataGrid::updateTitleButtons()
{
    // Title buttons sort only while there is something to sort.
    m_header->setSectionsClickable(m_model->rowCount() > 0);
}

core::grid::ColumnLayout DataGrid::currentLayout() const
{
    // Records the visible columns in screen order with their field names and pixel widths; hidden
    // columns are left out.
    core::grid::ColumnLayout layout;
    for (int logical : columnsInOrder())
        layout.entries.append({m_model->column(logical).field, m_header->sectionSize(logical)});
    return layout;
}

void DataGrid::applyLayout(const core::grid::ColumnLayout& layout)
{
    QVector<bool> used(m_model->columnCount(), false);
    // target is the next visual slot. Each matched entry moves its column there, so the listed
    // columns come first in the saved order and the rest follow.
    int target = 0;
    for (const auto& entry : layout.entries) {
        int found = -1;
        for (int c = 0; c < m_model->columnCount() && found < 0; ++c) {
            // Field names match case-insensitively, and each column is used once, so two entries
            // with the same field match two different columns.
            if (!used[c] && m_model->column(c).field.compare(entry.field, Qt::CaseInsensitive) == 0)
                found = c;
        }
        // An entry for a field the grid no longer has is skipped without taking a slot.
        if (found < 0)
            continue;
        used[found] = true;
        const int visual = m_header->visualIndex(found);
        if (visual != target)
            m_header->moveSection(visual, target);
        // A width of zero or less keeps the column's current width.
        if (entry.width > 0)
            m_header->resizeSection(found, entry.width);
        ++target;
    }
}

bool DataGrid::saveLayout(QSettings& settings, const QString& windowKey, const QString& userName) const
{
    try {
        core::grid::ColumnLayoutStore store(settings);
        // The layout is keyed by window, user and this grid's object name, so grids in one window
        // keep separate layouts only with distinct object names.
        return store.save(windowKey, userName, objectName(), currentLayout());
    } catch (...) {
        return false;  // a layout that cannot be saved is not worth an error
    }
}

bool DataGrid::restoreLayout(QSettings& settings, const QString& windowKey, const QString& userName)
{
    try {
        const core::grid::ColumnLayoutStore store(settings);
        const std::optional<core::grid::ColumnLayout> layout = store.load(windowKey, userName, objectName());
        if (!layout)
            return false;
        applyLayout(*layout);
        m_widthsFromFields = true;  // the user's widths stand even when the rows come later
        return true;
    } catch (...) {
        return false;
    }
}

bool DataGrid::saveLayout(const QString& windowKey, const QString& userName) const
{
    // Uses a fixed organization and application name for the settings location.
    QSettings settings(QStringLiteral("Korvane"), QStringLiteral("Parvenox"));
    return saveLayout(settings, windowKey, userName);
}

bool DataGrid::restoreLayout(const QString& windowKey, const QString& userName)
{
    QSettings settings(QStringLiteral("Korvane"), QStringLiteral("Parvenox"));
    return restoreLayout(settings, windowKey, userName);
}

bool DataGrid::handleKeyResize(QKeyEvent* event)
{
    const bool left = event->key() == Qt::Key_Left;
    if (!left && event->key() != Qt::Key_Right)
        return false;
    // Keypad arrows count the same as the main arrows, and only Shift alone or Ctrl alone is
    // handled.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::ShiftModifier && modifiers != Qt::ControlModifier)
        return false;
    const QModelIndex current = currentIndex();
    // Refused when resizing is off, in row-select mode or without a current cell, which leaves the
    // key to the table view.
    if (!m_columnResizing || m_rowSelect || !current.isValid())
        return false;
    const int logical = current.column();
    // Shift changes the width by one pixel and never goes below 2. Ctrl swaps the column with its
    // visual neighbour, and does nothing for Left on the first column or Right on the last.
    if (modifiers == Qt::ShiftModifier) {
        const int size = m_header->sectionSize(logical);
        if (!left)
            m_header->resizeSection(logical, size + 1);
        else if (size > 2)
            m_header->resizeSection(logical, size - 1);
    } else {
        const int visual = m_header->visualIndex(logical);
        const int target = left ? visual - 1 : visual + 1;
        if (target >= 0 && target < m_header->count())
            m_header->moveSection(visual, target);
        // Keeps the moved column in view.
        scrollTo(current);
    }
    event->accept();
    return true;
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    if (handleKeyResize(event))
        return;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Ctrl+Enter on a cell with an ellipsis button emits the same signal as clicking that button.
    if (enter && (event->modifiers() & Qt::ControlModifier) && GridDelegate::hasEllipsis(currentIndex())) {
        emit ellipsisClicked(currentIndex().row(), currentIndex().column());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

QString DataGrid::cutText(const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return {};
    QFont font = this->font();
    // Any font role value is measured as bold.
    if (index.data(Qt::FontRole).isValid())
        font.setBold(true);
    // The text counts as cut only if it is wider than the room left after the focus margins, the
    // ellipsis button and an icon (icon width plus 4, or 20 without an icon size).
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    int room = visualRect(index).width() - 2 * margin;
    if (GridDelegate::hasEllipsis(index))
        room -= GridDelegate::buttonRect(visualRect(index)).width();
    if (index.data(Qt::DecorationRole).isValid())
        room -= iconSize().isValid() ? iconSize().width() + 4 : 20;
    return QFontMetrics(font).horizontalAdvance(text) > room ? text : QString();
}

bool DataGrid::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    QString tip;
    if (index.isValid()) {
        tip = index.data(Qt::ToolTipRole).toString();
        // A model tooltip takes priority; the cut-text tip is only for columns with toolTips set.
        if (tip.isEmpty() && m_model->column(index.column()).toolTips)
            tip = cutText(index);
    }
    if (tip.isEmpty()) {
        QToolTip::hideText();
        // With no tip, any earlier tip is hidden and the event is ignored; returning true still
        // keeps the base class from handling it.
        event->ignore();
    } else {
        // Passing the cell rectangle makes the tip go away when the mouse leaves that cell.
        QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(index));
    }
    return true;
}

void DataGrid::updateGeometries()
{
    QTableView::updateGeometries();
    if (!m_footer)
        return;  // still being built
    // The footer takes the bottom of the area below the rows, so that rows never scroll under it.
    const int height = m_model->footer().isPresent() ? m_footer->rowHeight() : 0;
    QMargins margins = viewportMargins();
    // The margins are changed only when the footer height differs from the current bottom margin.
    if (margins.bottom() != height) {
        margins.setBottom(height);
        setViewportMargins(margins);
    }
    const QRect area = viewport()->geometry();
    // The footer sits just below the viewport in the reserved bottom margin and is hidden when the
    // model has no footer.
    m_footer->setGeometry(area.left(), area.bottom() + 1, area.width(), height);
    m_footer->setVisible(height > 0);
}

}  // namespace ui
