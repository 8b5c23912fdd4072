#pragma once

#include "core/UserList.h"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace core {
class UserRegistry;
}

namespace ui {

// "Пользователи": the list of users with commands to add, change and delete one.
class UsersDialog : public QDialog {
    Q_OBJECT
public:
    UsersDialog(db::Database& database, core::Prompts& prompts, core::UserRegistry& registry, QWidget* parent = nullptr);
    ~UsersDialog() override;

    static void execute(db::Database& database, core::Prompts& prompts, core::UserRegistry& registry,
                        QWidget* parent = nullptr);

    QListWidget* userList;
    QPushButton* newButton;
    QPushButton* editButton;
    QPushButton* deleteButton;

private:
    void reload();
    // `name` empty: a new user.
    void edit(const QString& name);
    void editSelected();
    void deleteSelected();
    QString selectedName() const;

    db::Database& m_database;
    core::Prompts& m_prompts;
    core::UserRegistry& m_registry;
    core::UserList m_users;
};

}  // namespace ui
