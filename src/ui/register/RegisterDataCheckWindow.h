#pragma once

#include "core/grid/GridQuery.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace core {
class DataModule;
}

namespace ui {

class DataGrid;

// "Проверка данных регистра": every inconsistency of the institution's register, one row per
// error with its kind, the records involved and the person, read-only; "Печать" sends the list
// to Word with the title line above it.
class RegisterDataCheckWindow : public QDialog {
    Q_OBJECT

public:
    RegisterDataCheckWindow(core::DataModule& module, QWidget* parent = nullptr);

    // Runs the check and shows the window modally.
    static void execute(core::DataModule& module, QWidget* parent);

    // Runs the check into the grid; the status line gives the number of rows.
    void open();
    // "Печать": the document written below `root`; returns its path.
    QString printTo(const QString& root);
    int rowCount() const;

    QLabel* titleLabel;
    DataGrid* grid;
    QPushButton* printButton;
    QPushButton* closeButton;
    QLabel* statusLabel;

private:
    void print();

    core::DataModule& m_module;
    core::grid::GridQuery m_query;
};

}  // namespace ui
