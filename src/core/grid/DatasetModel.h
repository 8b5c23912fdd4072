#pragma once

#include "core/grid/CellStyle.h"
#include "core/grid/FooterModel.h"
#include "core/grid/GridColumn.h"
#include "core/grid/GridRow.h"
#include "core/grid/GridRules.h"
#include "core/grid/TitleSort.h"
#include "db/Dataset.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QVector>

namespace core::grid {

// The table model of a grid: the rows of one db::Dataset (fetched whole, so counts are exact)
// shown through a list of GridColumns and the window's GridRules. It serves the display, edit,
// alignment and tooltip roles and the cell style (StyleRole); the widget layer turns the style
// into fonts and colours. Values are read in place: nothing is copied per paint.
// Lives on the GUI thread.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Role {
        StyleRole = Qt::UserRole + 1,  // CellStyle
        FieldValueRole,                // the stored value (the key of a keyed column)
        GroupTitleRole,                // header: the group title over the column
        SortMarkRole,                  // header: int(SortMark) read from the statement's last line
    };

    explicit DatasetModel(QObject* parent = nullptr);

    // Replaces the columns (the grid's column set); resets the model.
    void setColumns(QVector<GridColumn> columns);
    const QVector<GridColumn>& columns() const { return m_columns; }
    const GridColumn& column(int c) const { return m_columns[c]; }
    // The first column showing `field` (compared without regard to case), -1 when none.
    int columnOfField(const QString& field) const;
    // Changes one column's title (titles that follow the current request).
    void setColumnTitle(int column, const QString& title);
    // Grows with every setColumns, so a view can tell a reload from a new column set.
    int columnsVersion() const { return m_columnsVersion; }

    void setRules(GridRules rules);
    const GridRules& rules() const { return m_rules; }

    // Shows a freshly fetched dataset (a reload: the model resets, the footer is recounted).
    void setDataset(db::Dataset dataset);
    // Closes the grid's dataset: no rows.
    void close();
    bool isOpen() const { return m_open; }
    const db::Dataset& dataset() const { return m_dataset; }

    // The mark a column's title shows: from the last line of the open dataset's statement, for
    // columns with a title button whose sort field is in the result.
    SortMark sortMark(int column) const;
    // Position (from 1) of the field a title click on `column` sorts by; 0 when it cannot sort.
    int sortPosition(int column) const;

    // Index of a dataset field by name (exact, then upper case); -1 when absent.
    int fieldIndex(const QString& name) const;
    // The value of a cell: the dataset's value, or the rules' value for a calculated column.
    QVariant cellValue(int row, int column) const;
    // The text a cell shows.
    QString cellText(int row, int column) const;
    CellStyle cellStyle(int row, int column) const;
    QString cellToolTip(int row, int column) const;
    Qt::Alignment cellAlignment(int column) const;
    bool isCellEditable(int row, int column) const;
    GridRow row(int r) const { return GridRow(*this, r); }

    // The first row whose `field` has the same text as `value`; -1 when none.
    int findRow(const QString& field, const QVariant& value) const;
    // Changes a stored value after the window saved it elsewhere; the row and footer refresh.
    void setFieldValue(int row, const QString& field, const QVariant& value);
    // Tells the views that values the rules read from elsewhere changed (all cells repaint).
    void refreshAll();

    const FooterModel& footer() const { return m_footer; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void footerChanged();
    // An edit the rules refused, with the reason to show.
    void editFailed(const QString& message);

private:
    void resolveColumns();
    void recalculateFooter();

    db::Dataset m_dataset;
    bool m_open = false;
    QVector<GridColumn> m_columns;
    QVector<int> m_columnField;  // dataset field of each column, -1 for calculated ones
    QHash<QString, int> m_fieldIndex;
    GridRules m_rules;
    FooterModel m_footer;
    int m_columnsVersion = 0;
};

}  // namespace core::grid
