/*
 * Shows the user list in a dialog where users can be added, changed or deleted. The constructor
 * builds the list and the buttons, restores the saved geometry and fills the list. The destructor
 * writes the geometry back under the same key. Both new and edit go through edit(), which opens
 * TfmRedUser and reloads the list only when that dialog reports a save. A delete reloads the list
 * only when m_users.deleteUser returns true.
 */
#include "ui/core/TfmSecurity.h"

#include "core/UserRegistry.h"
#include "ui/core/TfmRedUser.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace ui {
namespace {

// UsersDialog uses this same key text, so both dialogs read and write one stored geometry.
const QString kGeometryKey = QStringLiteral("TfmSecurity/geometry");

}  // namespace

TfmSecurity::TfmSecurity(db::Database& database, core::Prompts& prompts, core::UserRegistry& registry, QWidget* parent)
    : QDialog(parent),
      lbUsers(new QListWidget(this)),
      btnNew(new QPushButton(QStringLiteral("&Новый"), this)),
      btnEdit(new QPushButton(QStringLiteral("&Изменить"), this)),
      btnDelete(new QPushButton(QStringLiteral("&Удалить"), this)),
      m_database(database),
      m_prompts(prompts),
      m_registry(registry),
      m_users(database, prompts)
{
    setObjectName(QStringLiteral("TfmSecurity"));
    setWindowTitle(QStringLiteral("Пользователи"));
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    btnEdit->setDefault(true);
    // An empty name tells edit() to open the editor for a new user.
    connect(btnNew, &QPushButton::clicked, this, [this] { edit(QString()); });
    connect(btnEdit, &QPushButton::clicked, this, &TfmSecurity::editSelected);
    connect(lbUsers, &QListWidget::itemDoubleClicked, this, &TfmSecurity::editSelected);
    connect(btnDelete, &QPushButton::clicked, this, &TfmSecurity::deleteSelected);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnNew);
    buttons->addWidget(btnEdit);
    buttons->addWidget(btnDelete);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(lbUsers, 1);
    layout->addLayout(buttons);
    resize(360, 300);
    // resize sets the size used when nothing is stored; restoreGeometry overrides it when the
    // registry holds a value.
    restoreGeometry(m_registry.value(kGeometryKey).toByteArray());
    reload();
}

TfmSecurity::~TfmSecurity()
{
    m_registry.setValue(kGeometryKey, saveGeometry());
}

void TfmSecurity::execute(db::Database& database, core::Prompts& prompts, core::UserRegistry& registry, QWidget* parent)
{
    // The dialog lives on the stack, so the destructor and its geometry save run as soon as exec
    // returns.
    TfmSecurity dialog(database, prompts, registry, parent);
    dialog.exec();
}

void TfmSecurity::reload()
{
    // The row is read before clear(), so positionAfterReload can pick a row in the new list from
    // the old row and the new count.
    const int previous = lbUsers->currentRow();
    lbUsers->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_DirHomeIcon);
    for (const QString& name : m_users.names())
        lbUsers->addItem(new QListWidgetItem(icon, name));
    lbUsers->setCurrentRow(core::UserList::positionAfterReload(previous, lbUsers->count()));
    // On an empty list both commands are disabled, because selectedName would only return an empty
    // name.
    btnEdit->setEnabled(lbUsers->count() > 0);
    btnDelete->setEnabled(lbUsers->count() > 0);
}

void TfmSecurity::editSelected()
{
    const QString name = selectedName();
    if (!name.isEmpty())
        edit(name);
}

QString TfmSecurity::selectedName() const
{
    const QListWidgetItem* item = lbUsers->currentItem();
    return item ? item->text() : QString();
}

void TfmSecurity::edit(const QString& name)
{
    if (TfmRedUser::execute(m_database, m_prompts, name, this))
        reload();
}

void TfmSecurity::deleteSelected()
{
    const QString name = selectedName();
    if (!name.isEmpty() && m_users.deleteUser(name))
        reload();
}

}  // namespace ui
