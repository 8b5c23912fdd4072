#pragma once

#include "core/UserEditor.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace ui {

// The user editor: name, password, rights on requests and on the register, department.
// The rules of its OK live in core::UserEditor.
class UserEditDialog : public QDialog {
    Q_OBJECT
public:
    // `editor` has opened the user (or a new one).
    explicit UserEditDialog(core::UserEditor& editor, QWidget* parent = nullptr);

    // Shows the editor for `name` (empty for a new user); true when the user was saved.
    static bool execute(db::Database& database, core::Prompts& prompts, const QString& name, QWidget* parent = nullptr);

    QLineEdit* nameEdit;
    QLineEdit* passwordEdit;
    QCheckBox* showPasswordBox;
    QCheckBox* adminBox;
    QCheckBox* requestAccessBox;
    QRadioButton* adminRoleRadio;
    QRadioButton* headRoleRadio;
    QRadioButton* doctorRoleRadio;
    QCheckBox* registerAccessBox;
    QCheckBox* oldRegisterBox;
    QComboBox* departmentCombo;

private:
    void buildControls();
    void fill(const core::UserForm& form);
    core::UserForm form() const;
    void updateEnabled();
    void adminToggled(bool checked);
    void okClicked();

    core::UserEditor& m_editor;
    QButtonGroup* m_roles;
    QGroupBox* m_roleGroup;
};

}  // namespace ui
