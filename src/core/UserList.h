#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Database;
}

namespace core {

class Prompts;

// The users list: the names, and deleting a user after confirmation. The last administrator
// cannot be deleted: nobody could maintain the users afterwards.
class UserList {
public:
    UserList(db::Database& database, Prompts& prompts) : m_database(database), m_prompts(prompts) {}

    // "select * from SP_USER order by NAME": the names in that order.
    QStringList names();

    // Asks "Вы уверены, что хотите удалить пользователя "<name>"?" and deletes the user on OK
    // (committed at once). True when the user was deleted.
    bool deleteUser(const QString& name);

    // The position to select after a reload: the previous one while it is inside the list,
    // else the first entry (-1 for an empty list).
    static int positionAfterReload(int previous, int count);

private:
    db::Database& m_database;
    Prompts& m_prompts;
};

}  // namespace core
