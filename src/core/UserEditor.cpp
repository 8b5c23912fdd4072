/*
 * Loads a user row of SP_USER into a UserForm and writes it back after checks, mapping the form's
 * check boxes onto the two text columns FROLE and WREG. open must come before save: it sets
 * whether the record is new and remembers the stored name and role, which save uses for the
 * last-administrator check and write uses as the update's key. Every failed check goes through
 * stop, which warns and returns before anything is written.
 */
#include "core/UserEditor.h"

#include "core/AppError.h"
#include "core/BusyCursor.h"
#include "core/Prompts.h"
#include "core/RequiredFields.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/Transaction.h"

namespace core {

UserEditor::UserEditor(db::Database& database, Prompts& prompts) : m_database(database), m_prompts(prompts) {}

bool UserEditor::open(const QString& name)
{
    m_departments.clear();
    const db::Dataset rows = db::Statement(m_database, QStringLiteral("select ID, NAME from SP_PODR order by NAME")).open();
    for (int row = 0; row < rows.rowCount(); ++row)
        m_departments.append({rows.value(row, 0).toLongLong(), rows.value(row, 1).toString()});
    if (m_departments.isEmpty()) {
        m_prompts.warning(QStringLiteral("Сначала нужно заполнить справочник подразделений!"));
        return false;
    }

    m_form = UserForm();
    m_storedRole.clear();
    m_isNew = name.isEmpty();
    if (m_isNew) {
        // A new user starts in the first department by name, since the list is ordered by NAME.
        m_form.podrId = m_departments.first().id;
        return true;
    }
    db::Statement statement(m_database, QStringLiteral("select * from SP_USER\nwhere name=:name"));
    const db::Dataset user = statement.setText(QStringLiteral("name"), name).open();
    if (user.isEmpty())
        throw AppError(QStringLiteral("Пользователь \"%1\" не найден.").arg(name));
    const QString role = user.value(0, QStringLiteral("FROLE")).toString().trimmed();
    const QString wreg = user.value(0, QStringLiteral("WREG")).toString();
    const QVariant podr = user.value(0, QStringLiteral("PODRID"));
    m_storedRole = role;
    m_form.name = user.value(0, QStringLiteral("NAME")).toString();
    m_form.password = user.value(0, QStringLiteral("PASSW")).toString();
    // Any other stored role, such as "-", leaves role null and so request off.
    if (role == QLatin1String("a") || role == QLatin1String("b") || role == QLatin1String("v"))
        m_form.role = role.at(0);
    m_form.request = !m_form.role.isNull();
    // WREG "+" sets the register flag, and "+;+" also sets tolvarin; admin needs both a leading
    // "+" and role "a", so "a" with "-" opens as not administrator.
    m_form.wreg = wreg.startsWith(QLatin1Char('+'));
    m_form.tolvarin = wreg.trimmed() == QLatin1String("+;+");
    m_form.admin = m_form.wreg && role == QLatin1String("a");
    // A null PODRID leaves podrId empty, which save then refuses for a non-administrator.
    if (podr.isValid() && !podr.isNull())
        m_form.podrId = podr.toLongLong();
    return true;
}

QString UserEditor::caption() const
{
    return m_isNew ? QStringLiteral("Ввод нового пользователя")
                   : QStringLiteral("Пользователь: \"%1\"").arg(m_form.name);
}

UserEditor::SaveResult UserEditor::stop(const QString& message, Focus focus)
{
    m_prompts.warning(message);
    return {false, focus};
}

bool UserEditor::isLastAdministrator(const QString& name)
{
    db::Statement others(m_database, QStringLiteral("select name from SP_USER where FROLE='a' and name<>:NAME"));
    return others.setText(QStringLiteral("NAME"), name).open().isEmpty();
}

UserEditor::SaveResult UserEditor::save(const UserForm& form)
{
    BusyCursor busy(m_prompts);
    // Only a user stored as administrator who loses the flag is checked, against the name as read
    // by open; a new user's stored role is empty, so it never trips this.
    if (!form.admin && m_storedRole == QLatin1String("a") && isLastAdministrator(m_form.name))
        return stop(QStringLiteral("Вы пытаетесь удалить роль администратора! Сначала назначьте эту роль какому-нибудь "
                                   "другому пользователю!"));

    const QString suffix = form.tolvarin ? QStringLiteral(";+") : QString();
    QString frole;
    QString wreg;
    if (form.admin) {
        frole = QStringLiteral("a");
        wreg = QLatin1Char('+') + suffix;
    } else {
        if (form.request && form.role.isNull())
            return stop(QStringLiteral("Укажите права пользователя!"), Focus::RoleGroup);
        // Example: request with role 'b', register and tolvarin gives FROLE "b" and WREG "+;+";
        // tolvarin without register is dropped, giving WREG "-".
        frole = form.request ? QString(form.role) : QStringLiteral("-");
        wreg = form.wreg ? QLatin1Char('+') + suffix : QStringLiteral("-");
    }
    // Only FROLE "a" may go without a department; its podrid is then written as null.
    if (frole != QLatin1String("a") && !form.podrId)
        return stop(QStringLiteral("Выберите подразделение (участок) пользователя!"), Focus::Department);

    try {
        checkRequiredFields({{QStringLiteral("Имя пользователя"), form.name}, {QStringLiteral("Пароль"), form.password}});
    } catch (const AppError& error) {
        return stop(error.message());
    }
    // Checked last, so a missing name or password is reported before missing rights.
    if (!form.admin && !form.request && !form.wreg)
        return stop(QStringLiteral("Укажите права пользователя."));

    write(form, frole, wreg);
    return {true, Focus::None};
}

void UserEditor::write(const UserForm& form, const QString& frole, const QString& wreg)
{
    db::Transaction& transaction = m_database.transaction();
    // Whatever an earlier step left pending is not part of this change.
    transaction.rollbackRetaining();
    db::TransactionGuard guard(transaction);
    db::Statement statement(m_database);
    if (m_isNew) {
        statement.prepare(QStringLiteral("insert into SP_USER\n  (name, passw, podrid, frole, wreg)\nvalues\n"
                                         "  (:name, :passw, :podrid, :frole, :wreg)"));
        statement.setText(QStringLiteral("name"), form.name);
    } else {
        statement.prepare(QStringLiteral("update sp_user\nset passw = :passw,\n      podrid = :podrid,\n"
                                         "      frole = :frole,\n      wreg=:wreg\nwhere\n  NAME = :OLD_NAME"));
        // The update finds the row by the name open read; name is not among the set columns, so an
        // existing user keeps it whatever form.name holds.
        statement.setText(QStringLiteral("OLD_NAME"), m_form.name);
    }
    statement.setText(QStringLiteral("passw"), form.password);
    statement.bind(QStringLiteral("podrid"), form.podrId ? QVariant(*form.podrId) : QVariant());
    statement.setText(QStringLiteral("frole"), frole);
    statement.setText(QStringLiteral("wreg"), wreg);
    statement.execute();
    guard.commit();
}

}  // namespace core
