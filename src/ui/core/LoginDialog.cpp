/*
 * Asks for a user from LoginService's list and for a password, and lets LoginService decide
 * whether they match. On success it stores the chosen list position in the registry, so the next
 * dialog preselects it. execute returns the accepted user's name, or an empty string.
 */
#include "ui/core/LoginDialog.h"

#include "core/LoginService.h"
#include "core/UserRegistry.h"
#include "ui/widgets/ButtonRow.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {
namespace {

// Written into every workstation's settings by earlier versions: the key keeps its text.
const QString kPositionKey = QStringLiteral("TfmInputPassw/UserIndex");

}  // namespace

LoginDialog::LoginDialog(core::LoginService& login, core::UserRegistry& registry, QWidget* parent)
    : QDialog(parent),
      userCombo(new QComboBox(this)),
      passwordEdit(new QLineEdit(this)),
      okButton(new QPushButton(QStringLiteral("OK"), this)),
      cancelButton(new QPushButton(QStringLiteral("Отмена"), this)),
      m_login(login),
      m_registry(registry)
{
    setObjectName(QStringLiteral("LoginDialog"));
    setWindowTitle(QStringLiteral("Регистрация"));

    userCombo->setObjectName(QStringLiteral("cbUser"));
    userCombo->addItems(m_login.userNames());
    // Starting with no selection means an absent or out-of-range remembered position leaves the
    // combo empty rather than on the first user.
    userCombo->setCurrentIndex(-1);
    // The stored value is a position, not a name: if the user list changes order, whoever now
    // stands there is offered; -1 means nothing is stored.
    const int remembered = m_registry.value(kPositionKey, -1).toInt();
    if (remembered >= 0 && remembered < userCombo->count())
        userCombo->setCurrentIndex(remembered);
    passwordEdit->setObjectName(QStringLiteral("edPassword"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    passwordEdit->setMaxLength(core::LoginService::kMaxPasswordLength);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &LoginDialog::okClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Пользователь:"), userCombo);
    fields->addRow(QStringLiteral("Пароль:"), passwordEdit);
    QHBoxLayout* buttons = buttonRow({okButton, cancelButton});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Введите Ваше пользовательское имя и пароль"), this));
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // With a user already chosen, typing can start at once in the password field.
    if (userCombo->currentIndex() >= 0)
        passwordEdit->setFocus();
}

QString LoginDialog::execute(core::LoginService& login, core::UserRegistry& registry, QWidget* parent)
{
    LoginDialog dialog(login, registry, parent);
    return dialog.exec() == QDialog::Accepted ? dialog.userName() : QString();
}

void LoginDialog::okClicked()
{
    // With no user chosen the name is empty, and tryLogin receives it as it is.
    const QString name = userCombo->currentIndex() >= 0 ? userCombo->currentText() : QString();
    if (!m_login.tryLogin(name, passwordEdit->text())) {
        // After a rejected login the password is selected so that the next keystrokes replace it;
        // the dialog stays open.
        passwordEdit->selectAll();
        passwordEdit->setFocus();
        return;
    }
    // The position is saved only after success, so a failed attempt never changes what is offered
    // next time.
    m_registry.setValue(kPositionKey, userCombo->currentIndex());
    m_userName = name;
    accept();
}

}  // namespace ui
