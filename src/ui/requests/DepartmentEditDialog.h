#pragma once

#include "core/grid/LookupList.h"
#include "requests/Departments.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace core {
class AppErrorHandler;
}

namespace ui {

class KeyedComboBox;

// A department's name and institution. Opened to add ("Новое подразделение ЛПУ"), to change
// (titled with the department's name) or only to show it ("OK" hidden, "Закрыть").
class DepartmentEditDialog : public QDialog {
    Q_OBJECT

public:
    enum class Mode { Insert, Edit, View };
    // Stores the department; throws when it cannot (the dialog then stays open and the
    // application's error handler tells the user why).
    using Save = std::function<void(const requests::Department&)>;

    DepartmentEditDialog(core::AppErrorHandler& errors, requests::Department department, Mode mode,
                const core::grid::LookupList& institutions, Save save, QWidget* parent = nullptr);

    requests::Department department() const;

    QLineEdit* nameEdit;
    KeyedComboBox* institutionCombo;
    QPushButton* okButton;
    QPushButton* cancelButton;

private:
    void okClicked();

    core::AppErrorHandler& m_errors;
    requests::Department m_department;
    Save m_save;
};

}  // namespace ui
