/*
 * Login dialog: lists the login service's user names, preselects the position remembered in the
 * user registry, and accepts only after tryLogin succeeds, storing the position again. execute
 * returns the logged-in name, or an empty string on cancel.
 */
#include "ui/core/TfmInputPassw.h"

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

// The combo index is stored, not the name, so a reordered user list preselects whoever now holds
// that position.
const QString kPositionKey = QStringLiteral("TfmInputPassw/UserIndex");

}  // namespace

TfmInputPassw::TfmInputPassw(core::LoginService& login, core::UserRegistry& registry, QWidget* parent)
    : QDialog(parent),
      cbUser(new QComboBox(this)),
      edPassword(new QLineEdit(this)),
      btnOK(new QPushButton(QStringLiteral("OK"), this)),
      btnCancel(new QPushButton(QStringLiteral("Отмена"), this)),
      m_login(login),
      m_registry(registry)
{
    setObjectName(QStringLiteral("TfmInputPassw"));
    setWindowTitle(QStringLiteral("Регистрация"));

    cbUser->setObjectName(QStringLiteral("cbUser"));
    cbUser->addItems(m_login.userNames());
    cbUser->setCurrentIndex(-1);
    // A missing key gives -1; an index past the end, as when the list has shrunk, is ignored and
    // no user is selected.
    const int remembered = m_registry.value(kPositionKey, -1).toInt();
    if (remembered >= 0 && remembered < cbUser->count())
        cbUser->setCurrentIndex(remembered);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    edPassword->setMaxLength(core::LoginService::kMaxPasswordLength);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &TfmInputPassw::okClicked);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Пользователь:"), cbUser);
    fields->addRow(QStringLiteral("Пароль:"), edPassword);
    QHBoxLayout* buttons = buttonRow({btnOK, btnCancel});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Введите Ваше пользовательское имя и пароль"), this));
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // With a user already chosen the cursor starts in the password field.
    if (cbUser->currentIndex() >= 0)
        edPassword->setFocus();
}

QString TfmInputPassw::execute(core::LoginService& login, core::UserRegistry& registry, QWidget* parent)
{
    TfmInputPassw dialog(login, registry, parent);
    return dialog.exec() == QDialog::Accepted ? dialog.userName() : QString();
}

void TfmInputPassw::okClicked()
{
    // With no user selected an empty name goes to tryLogin.
    const QString name = cbUser->currentIndex() >= 0 ? cbUser->currentText() : QString();
    if (!m_login.tryLogin(name, edPassword->text())) {
        // On failure the dialog stays open with the password selected, so typing replaces it.
        edPassword->selectAll();
        edPassword->setFocus();
        return;
    }
    m_registry.setValue(kPositionKey, cbUser->currentIndex());
    m_userName = name;
    accept();
}

}  // namespace ui
