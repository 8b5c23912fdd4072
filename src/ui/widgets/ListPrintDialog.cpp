/*
 * Asks for Word or Excel and for which rows to print, then writes the list from the grid and opens
 * it. print runs the dialog modally. write turns the chosen scope into row numbers and may change
 * the grid's selection. tableOf copies the visible columns in display order and the displayed cell
 * texts into the table that reports::writeList receives.
 */
#include "ui/widgets/ListPrintDialog.h"

#include "core/BusyCursor.h"
#include "core/Prompts.h"
#include "reports/OfficeWord.h"
#include "ui/widgets/ButtonRow.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/GridItemModel.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace ui {

ListPrintDialog::ListPrintDialog(bool severalSelected, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ListPrintDialog"));
    setWindowTitle(QStringLiteral("Печать списка"));
    auto* target = new QGroupBox(this);
    auto* targetLayout = new QVBoxLayout(target);
    wordButton = new QRadioButton(QStringLiteral("Вывести в Word"), target);
    wordButton->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    excelButton = new QRadioButton(QStringLiteral("Вывести в Excel"), target);
    excelButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    wordButton->setChecked(true);
    targetLayout->addWidget(wordButton);
    targetLayout->addWidget(excelButton);

    auto* scope = new QGroupBox(QStringLiteral("Включить в список"), this);
    auto* scopeLayout = new QVBoxLayout(scope);
    allButton = new QRadioButton(QStringLiteral("Все записи"), scope);
    selectedButton = new QRadioButton(QStringLiteral("Выделенные записи"), scope);
    currentButton = new QRadioButton(QStringLiteral("Только текущую запись"), scope);
    (severalSelected ? selectedButton : allButton)->setChecked(true);
    for (QRadioButton* button : {allButton, selectedButton, currentButton})
        scopeLayout->addWidget(button);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(target);
    layout->addWidget(scope);
    layout->addWidget(buttons);
}

reports::ListPrintFormat ListPrintDialog::format() const
{
    return excelButton->isChecked() ? reports::ListPrintFormat::Excel : reports::ListPrintFormat::Word;
}

ListPrintRows ListPrintDialog::rows() const
{
    if (selectedButton->isChecked())
        return ListPrintRows::Selected;
    return currentButton->isChecked() ? ListPrintRows::Current : ListPrintRows::All;
}

bool ListPrintDialog::print(core::Prompts& prompts, reports::OfficeDocumentOpener& opener, const QString& title, DataGrid& grid,
                            const QStringList& headings, QWidget* parent)
{
    // A closed or empty model returns false before any dialog is shown.
    if (!grid.gridModel().isOpen() || grid.gridModel().rowCount() == 0)
        return false;
    // With no selection model the count is 0, so the scope defaults to all rows.
    const int selected = grid.selectionModel() ? static_cast<int>(grid.selectionModel()->selectedRows().size()) : 0;
    ListPrintDialog dialog(selected > 1, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QString path;
    {
        // The inner block limits busy to the writing, so it has ended before the document opener
        // is called.
        core::BusyCursor busy(prompts);
        path = write(grid, title, headings, dialog.format(), dialog.rows());
    }
    reports::openDocument(opener, path);
    return true;
}

QString ListPrintDialog::write(DataGrid& grid, const QString& title, const QStringList& headings,
                               reports::ListPrintFormat format, ListPrintRows rows, const QString& root)
{
    // A grid without multi-select treats "selected" as the current row.
    if (rows == ListPrintRows::Selected && !grid.isMultiSelect())
        rows = ListPrintRows::Current;
    QVector<int> printed;
    if (rows == ListPrintRows::All) {
        for (int row = 0; row < grid.gridModel().rowCount(); ++row)
            printed.append(row);
    } else if (rows == ListPrintRows::Selected) {
        printed = grid.selectedRows();
    } else {
        // If the selection is not exactly the current row, the grid is reset to select only that
        // row, so it shows what was printed.
        const QVector<int> selected = grid.selectedRows();
        if (selected.size() != 1 || selected.first() != grid.currentRow()) {
            const int current = std::max(grid.currentRow(), 0);
            grid.clearSelection();
            grid.setCurrentRow(current);
            grid.selectRow(current);
        }
        // With no current row (-1), std::max makes this row 0, the same row that was just
        // selected.
        printed = {std::max(grid.currentRow(), 0)};
    }
    return reports::writeList(title, tableOf(grid, printed), headings, format, root);
}

reports::PrintedTable ListPrintDialog::tableOf(const DataGrid& grid, const QVector<int>& rows)
{
    reports::PrintedTable table;
    QVector<int> columns;
    // The columns vector keeps the same order as the captions, so each row's cells line up under
    // their captions.
    for (const int column : grid.columnsInOrder()) {
        if (grid.isColumnHidden(column))
            continue;
        columns.append(column);
        table.captions << grid.gridModel().column(column).caption();
    }
    for (const int row : rows) {
        QStringList cells;
        // Cells are taken as cellText strings, not raw values.
        for (const int column : columns)
            cells << grid.gridModel().cellText(row, column);
        table.rows.append(cells);
    }
    return table;
}

}  // namespace ui
