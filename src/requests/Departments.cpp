/*
 * Lists, adds, changes and deletes the departments of SP_PODR, using the context's database,
 * prompts and run state. `list` and `usersOf` only read. `save` and `remove` first check that the
 * user is the administrator, then each runs one statement through `core::execSql`. `remove` looks
 * up the department's users before asking anything, so a department with users is refused without
 * a prompt. Its row is deleted only after the user answers Ok.
 */
#include "requests/Departments.h"

#include "core/AppError.h"
#include "core/BusyCursor.h"
#include "core/DbServices.h"
#include "core/Prompts.h"
#include "core/RequiredFields.h"
#include "core/RunState.h"
#include "db/Statement.h"

namespace requests {

db::Dataset Departments::list()
{
    // The busy cursor lives until the function returns, so it covers opening the statement.
    core::BusyCursor busy(m_context.prompts);
    // An inner join, so a department whose LPU has no SP_REQLPU row does not appear in the list.
    return db::Statement(m_context.database, QStringLiteral("select SP_PODR.*, SP_REQLPU.NAME NAME_LPU \nfrom SP_PODR\n"
                                                            "join SP_REQLPU on (SP_REQLPU.ID=SP_PODR.LPU)\n"
                                                            "order by SP_PODR.name"))
        .open();
}

bool Departments::canChange() const
{
    return m_context.state.isAdministrator();
}

Department Departments::newDepartment()
{
    Department department;
    // The id is taken when the form opens, before any row exists; `save` with `isNew` inserts it
    // as ID.
    department.id = core::nextAutoIncId(m_context.database);
    department.lpu = m_context.state.institutionId;
    return department;
}

namespace {

// Shared by `save` and `remove`, so a non-administrator gets the AppError before any field is
// checked, any user is looked up or anything is written.
void requireAdministrator(const Departments& departments)
{
    if (!departments.canChange())
        throw core::AppError(QStringLiteral("Изменять справочник подразделений может только администратор."));
}

}  // namespace

void Departments::save(const Department& department, bool isNew, qint64 oldId)
{
    requireAdministrator(*this);
    // Runs for both insert and update, so an existing row cannot be saved with an empty name or
    // institution either.
    core::checkRequiredFields({{QStringLiteral("Наименование"), department.name}, {QStringLiteral("ЛПУ"), department.lpu}});
    if (isNew) {
        core::execSql(m_context.database, QStringLiteral("insert into SP_PODR\n  (ID, LPU, NAME)\nvalues\n  (:ID, :LPU, :NAME)"),
                      {{QStringLiteral("ID"), department.id},
                       {QStringLiteral("LPU"), department.lpu},
                       {QStringLiteral("NAME"), department.name}},
                      true);
        return;
    }
    // The row is found by OLD_ID rather than ID, so the id itself can change: oldId 5 with
    // department.id 7 turns row 5 into row 7.
    core::execSql(m_context.database,
                  QStringLiteral("update SP_PODR\nset\n  ID = :ID,\n  LPU = :LPU,\n  NAME = :NAME\nwhere\n  ID = :OLD_ID"),
                  {{QStringLiteral("ID"), department.id},
                   {QStringLiteral("LPU"), department.lpu},
                   {QStringLiteral("NAME"), department.name},
                   {QStringLiteral("OLD_ID"), oldId}},
                  true);
}

bool Departments::remove(const Department& department)
{
    requireAdministrator(*this);
    const QStringList users = usersOf(department.id);
    if (!users.isEmpty())
        throw core::AppError(QStringLiteral("Подразделение нельзя удалить: к нему относятся пользователи ")
                             + users.join(QStringLiteral(", ")) + QStringLiteral(". Сначала переведите их в другое подразделение."));
    const core::PromptButton answer =
        m_context.prompts.ask(QStringLiteral("Подтверждение"), QStringLiteral("Удалить это подразделение?"),
                              core::PromptIcon::Question, core::PromptButton::Ok | core::PromptButton::Cancel,
                              core::PromptButton::Ok);
    // Cancel, or any answer other than Ok, leaves the row in place and returns false.
    if (answer != core::PromptButton::Ok)
        return false;
    core::execSql(m_context.database, QStringLiteral("delete from SP_PODR\nwhere\n  ID = :OLD_ID"),
                  {{QStringLiteral("OLD_ID"), department.id}}, true);
    return true;
}

QStringList Departments::usersOf(qint64 id)
{
    const db::Dataset rows = db::Statement(m_context.database, QStringLiteral("select NAME from SP_USER where PODRID=:ID order by NAME"))
                                 .bind(QStringLiteral("ID"), id)
                                 .open();
    QStringList names;
    // Names are trimmed. No user with PODRID equal to the id gives an empty list, which is what
    // lets `remove` go on.
    for (int row = 0; row < rows.rowCount(); ++row)
        names << rows.value(row, 0).toString().trimmed();
    return names;
}

}  // namespace requests
