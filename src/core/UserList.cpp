/*
 * Lists the user names of SP_USER and deletes a user after two checks: the last administrator is
 * refused, and the user must confirm. positionAfterReload picks the row to show again once the
 * list is read anew.
 */
#include "core/UserList.h"

#include "core/BusyCursor.h"
#include "core/DbServices.h"
#include "core/Prompts.h"
#include "db/Statement.h"

namespace core {

QStringList UserList::names()
{
    const db::Dataset rows = db::Statement(m_database, QStringLiteral("select * from SP_USER\norder by NAME")).open();
    const int name = rows.requireField(QStringLiteral("NAME"));
    QStringList result;
    for (int row = 0; row < rows.rowCount(); ++row)
        result << rows.value(row, name).toString();
    return result;
}

bool UserList::deleteUser(const QString& name)
{
    db::Statement own(m_database, QStringLiteral("select FROLE from SP_USER where name=:NAME"));
    const bool isAdministrator = own.setText(QStringLiteral("NAME"), name).scalar().toString().trimmed() == QLatin1String("a");
    db::Statement others(m_database, QStringLiteral("select count(*) from SP_USER where FROLE='a' and name<>:NAME"));
    // A non-administrator can be deleted even when there is no administrator at all; only an
    // administrator with no other one is kept.
    const bool othersExist = others.setText(QStringLiteral("NAME"), name).scalar().toLongLong() > 0;
    if (isAdministrator && !othersExist) {
        m_prompts.warning(QStringLiteral("Администратора нельзя удалять!"));
        return false;
    }
    if (!m_prompts.confirm(QStringLiteral("Вы уверены, что хотите удалить пользователя \"%1\"?").arg(name),
                           QStringLiteral("Подтверждение"), PromptButton::Cancel))
        return false;
    BusyCursor busy(m_prompts);
    execSql(m_database, QStringLiteral("delete from sp_user where name=:NAME"), {{QStringLiteral("NAME"), name}}, true);
    return true;
}

int UserList::positionAfterReload(int previous, int count)
{
    if (count <= 0)
        return -1;
    // Example: row 5 of a list now 3 long falls back to row 0, row 2 stays, and an empty list
    // gives -1.
    return previous >= 0 && previous < count ? previous : 0;
}

}  // namespace core
