#pragma once

#include "requests/Departments.h"
#include "ui/requests/DepartmentEditDialog.h"

#include <QDialog>

#include <functional>
#include <optional>

class QPushButton;

namespace core {
class DataModule;
}

namespace ui {

class DataGrid;

// "Подразделения ЛПУ": the institution's departments; the administrator adds, changes and
// deletes them, the other users only look.
class DepartmentsDialog : public QDialog {
    Q_OBJECT

public:
    explicit DepartmentsDialog(core::DataModule& module, QWidget* parent = nullptr);

    // Shows the list; the caller reopens the references afterwards.
    static void execute(core::DataModule& module, QWidget* parent = nullptr);

    // Opens the edit dialog on a department; true when the user confirmed (and `save` stored
    // it). The window's own opens DepartmentEditDialog; tests answer for the user.
    using Editor = std::function<bool(const requests::Department& department, DepartmentEditDialog::Mode mode,
                                      const DepartmentEditDialog::Save& save)>;
    void setEditor(Editor editor) { m_editor = std::move(editor); }

    std::optional<requests::Department> current() const;

    DataGrid* grid;
    QPushButton* addButton;
    QPushButton* editButton;
    QPushButton* deleteButton;
    QPushButton* closeButton;

private:
    void reopen(std::optional<qint64> selectId = std::nullopt);
    void updateButtons();
    void addClicked();
    void editClicked();
    void deleteClicked();
    void guarded(const std::function<void()>& work);

    core::DataModule& m_module;
    requests::Departments m_departments;
    Editor m_editor;
};

}  // namespace ui
