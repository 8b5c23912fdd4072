#pragma once

#include "core/grid/ColumnLayout.h"
#include "core/grid/ColumnSetup.h"
#include "core/grid/GridColumn.h"

#include <QTableView>
#include <QVariant>
#include <QVector>

class QSettings;

namespace core::grid {
class GridQuery;
}

namespace ui {

class GridDelegate;
class GridFooter;
class GridItemModel;
class GroupHeader;

// The data grid every list of the program stands on: a table over a fetched dataset with
// two-level titles whose clicks sort on the server, a footer row of sums that stays visible,
// cell colours and bold from the window's rules, ellipsis buttons, keyed drop-downs,
// tooltips for cut texts, multi-row selection, keyboard resizing and moving of columns, and
// per-user column layouts. The grid owns its model; the window owns the query.
class DataGrid : public QTableView {
    Q_OBJECT

public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    GridItemModel& gridModel() const { return *m_model; }
    GroupHeader& groupHeader() const { return *m_header; }
    GridFooter& footer() const { return *m_footer; }

    // The statement the grid reopens and sorts; not owned, must outlive the grid's use of it.
    void setQuery(core::grid::GridQuery* query) { m_query = query; }
    core::grid::GridQuery* query() const { return m_query; }
    // Runs the query and shows its rows, the first row current.
    void open();
    // Runs the query again and returns to the current row (by its "ID", else its position) and
    // to the selected rows.
    void reopen();
    // Empties the grid (the dataset is closed).
    void closeData();

    void setColumns(QVector<core::grid::GridColumn> columns);
    // SetupGridColumns: the columns for entries "caption" or "caption=width" (see setupGridColumns).
    void setupColumns(const QStringList& entries, const core::grid::FieldCaptionList& captions);
    // The logical columns in the order the user sees them.
    QVector<int> columnsInOrder() const;

    // GridTitleSort: re-sorts the rows on the server by the column's field (ascending, then
    // descending on the next click on the same title) and keeps the current and selected rows.
    void titleSort(int column);

    // IsMouseOverGridData: true when the mouse cursor is over a data row, not a title.
    bool isMouseOverData() const;

    // Several rows may be selected (Ctrl and Shift clicks); the current cell stays a cell.
    void setMultiSelect(bool on);
    bool isMultiSelect() const { return m_multiSelect; }
    // The whole current row is selected instead of one cell.
    void setRowSelect(bool on);
    bool isRowSelect() const { return m_rowSelect; }
    // Whether the user may resize columns (also from the keyboard).
    void setColumnResizing(bool on);
    bool isColumnResizing() const { return m_columnResizing; }

    int currentRow() const;
    void setCurrentRow(int row);
    // Makes the row with this "ID" current; false when no row has it.
    bool goToId(const QVariant& id);
    // Selected rows in ascending order (the current row when nothing is selected).
    QVector<int> selectedRows() const;

    core::grid::ColumnLayout currentLayout() const;
    void applyLayout(const core::grid::ColumnLayout& layout);
    // Per-user column layouts below the window's settings key (sub-key user + "/vvod"), one
    // value per grid named by objectName(). Any failure is ignored: the result says whether
    // it worked.
    bool saveLayout(const QString& windowKey, const QString& userName) const;
    bool restoreLayout(const QString& windowKey, const QString& userName);
    bool saveLayout(QSettings& settings, const QString& windowKey, const QString& userName) const;
    bool restoreLayout(QSettings& settings, const QString& windowKey, const QString& userName);

    // The width a column starts with when it has none of its own.
    int defaultColumnWidth(int column) const;

signals:
    // The ellipsis button of a cell was clicked (or Ctrl+Enter pressed on it).
    void ellipsisClicked(int row, int column);
    // The rows were re-sorted by a title click.
    void titleSorted(int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void updateGeometries() override;

private:
    struct RowMemory {
        QVariant id;
        int row = -1;
        int column = 0;
        QVector<QVariant> selectedIds;
        QVector<int> selectedRows;
    };

    RowMemory rememberRows() const;
    void restoreRows(const RowMemory& memory);
    void onTitleClicked(int column);
    void beforeReset();
    void afterReset();
    void applyColumnWidths();
    void updateTitleButtons();
    void updateSelectionMode();
    bool handleKeyResize(QKeyEvent* event);
    QString cutText(const QModelIndex& index) const;

    GridItemModel* m_model = nullptr;
    GroupHeader* m_header = nullptr;
    GridDelegate* m_delegate = nullptr;
    GridFooter* m_footer = nullptr;
    core::grid::GridQuery* m_query = nullptr;
    bool m_multiSelect = false;
    bool m_rowSelect = false;
    bool m_columnResizing = true;
    int m_widthsVersion = -1;       // the column set whose widths are applied
    bool m_widthsFromFields = false;  // default widths were computed knowing the fields
    core::grid::ColumnLayout m_layoutBeforeReset;
    int m_versionBeforeReset = -1;
};

}  // namespace ui
