#pragma once

#include "reports/ListPrint.h"

#include <QDialog>

class QRadioButton;

namespace core {
class Prompts;
}
namespace reports {
class OfficeDocumentOpener;
}

namespace ui {

class DataGrid;

// Which rows of the grid a printed list holds.
enum class ListPrintRows { All, Selected, Current };

// "Печать списка": Word or Excel, and all, the selected or only the current row of a grid. The
// document is written from the grid as the user sees it (its shown columns in their order, the
// texts of the cells) under the four heading lines, and opened with the desktop's application.
class ListPrintDialog : public QDialog {
    Q_OBJECT

public:
    // `severalSelected`: more than one row of the grid is selected, so "Выделенные записи" is
    // preselected.
    explicit ListPrintDialog(bool severalSelected, QWidget* parent = nullptr);

    reports::ListPrintFormat format() const;
    ListPrintRows rows() const;

    QRadioButton* wordButton;
    QRadioButton* excelButton;
    QRadioButton* allButton;
    QRadioButton* selectedButton;
    QRadioButton* currentButton;

    // The dialog, then the document; false when the grid is empty or the dialog was cancelled.
    static bool print(core::Prompts& prompts, reports::OfficeDocumentOpener& opener, const QString& title, DataGrid& grid,
                      const QStringList& headings, QWidget* parent);

    // The document for a choice already made, with the grid's selection adjusted as the choice
    // asks. Returns the document's path.
    static QString write(DataGrid& grid, const QString& title, const QStringList& headings, reports::ListPrintFormat format,
                         ListPrintRows rows, const QString& root = core::exportRoot());

    // The grid's shown columns and the texts of rows `rows`.
    static reports::PrintedTable tableOf(const DataGrid& grid, const QVector<int>& rows);
};

}  // namespace ui
