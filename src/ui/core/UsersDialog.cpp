/*
 * Lists the users with commands to add, change and delete them, using UserEditDialog as the
 * editor. A save through the editor, or a successful deleteUser, leads to reload, which rebuilds
 * the list and tries to keep a current row. The window's geometry is read from the registry in the
 * constructor and saved in the destructor.
 */
#include "ui/core/UsersDialog.h"

#include "core/UserRegistry.h"
#include "ui/core/UserEditDialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace ui {
namespace {

// Written into every workstation's settings by earlier versions: the key keeps its text.
const QString kGeometryKey = QStringLiteral("TfmSecurity/geometry");

}  // namespace

UsersDialog::UsersDialog(db::Database& database, core::Prompts& prompts, core::UserRegistry& registry, QWidget* parent)
    : QDialog(parent),
      userList(new QListWidget(this)),
      newButton(new QPushButton(QStringLiteral("&Новый"), this)),
      editButton(new QPushButton(QStringLiteral("&Изменить"), this)),
      deleteButton(new QPushButton(QStringLiteral("&Удалить"), this)),
      m_database(database),
      m_prompts(prompts),
      m_registry(registry),
      m_users(database, prompts)
{
    setObjectName(QStringLiteral("UsersDialog"));
    setWindowTitle(QStringLiteral("Пользователи"));
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    editButton->setDefault(true);
    // A new user is edited under an empty name, which UserEditDialog::execute passes on to its
    // editor.
    connect(newButton, &QPushButton::clicked, this, [this] { edit(QString()); });
    connect(editButton, &QPushButton::clicked, this, &UsersDialog::editSelected);
    connect(userList, &QListWidget::itemDoubleClicked, this, &UsersDialog::editSelected);
    connect(deleteButton, &QPushButton::clicked, this, &UsersDialog::deleteSelected);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(newButton);
    buttons->addWidget(editButton);
    buttons->addWidget(deleteButton);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(userList, 1);
    layout->addLayout(buttons);
    resize(360, 300);
    // The key text is the same as TfmSecurity's, so the two dialogs restore the same stored
    // geometry.
    restoreGeometry(m_registry.value(kGeometryKey).toByteArray());
    reload();
}

UsersDialog::~UsersDialog()
{
    m_registry.setValue(kGeometryKey, saveGeometry());
}

void UsersDialog::execute(db::Database& database, core::Prompts& prompts, core::UserRegistry& registry, QWidget* parent)
{
    // The dialog lives on the stack, so its destructor, and with it the geometry save, runs as
    // soon as exec returns.
    UsersDialog dialog(database, prompts, registry, parent);
    dialog.exec();
}

void UsersDialog::reload()
{
    const int previous = userList->currentRow();
    userList->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_DirHomeIcon);
    for (const QString& name : m_users.names())
        userList->addItem(new QListWidgetItem(icon, name));
    // positionAfterReload gets the row that was current before clear() and the new count; its
    // result becomes the current row.
    userList->setCurrentRow(core::UserList::positionAfterReload(previous, userList->count()));
    editButton->setEnabled(userList->count() > 0);
    deleteButton->setEnabled(userList->count() > 0);
}

void UsersDialog::editSelected()
{
    const QString name = selectedName();
    // This guards Изменить and the double click when no row is current.
    if (!name.isEmpty())
        edit(name);
}

QString UsersDialog::selectedName() const
{
    const QListWidgetItem* item = userList->currentItem();
    return item ? item->text() : QString();
}

void UsersDialog::edit(const QString& name)
{
    if (UserEditDialog::execute(m_database, m_prompts, name, this))
        reload();
}

void UsersDialog::deleteSelected()
{
    const QString name = selectedName();
    // The list is rebuilt only when deleteUser reports success; otherwise it stays as it was.
    if (!name.isEmpty() && m_users.deleteUser(name))
        reload();
}

}  // namespace ui
