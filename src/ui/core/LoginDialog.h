#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace core {
class LoginService;
class UserRegistry;
}

namespace ui {

// "Регистрация": the user chosen from the list and the password typed (at most 8 characters).
// The position of the user chosen last time is offered again.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    LoginDialog(core::LoginService& login, core::UserRegistry& registry, QWidget* parent = nullptr);

    // The user whose password was right; empty until then.
    const QString& userName() const { return m_userName; }

    // Shows the dialog; the user's name after a successful OK, empty after "Отмена".
    static QString execute(core::LoginService& login, core::UserRegistry& registry, QWidget* parent = nullptr);

    QComboBox* userCombo;
    QLineEdit* passwordEdit;
    QPushButton* okButton;
    QPushButton* cancelButton;

private:
    void okClicked();

    core::LoginService& m_login;
    core::UserRegistry& m_registry;
    QString m_userName;
};

}  // namespace ui
