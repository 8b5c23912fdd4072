/*
 * Reads SP_USER for the login dialog and checks a password. Once the password matches, it copies
 * the user's role, register access and department into the shared RunState. It then looks up the
 * department's institution id in SP_PODR and that institution's name in SP_REQLPU. A wrong
 * password is reported through Prompts and a false result, not an exception.
 */
#include "core/LoginService.h"

#include "core/Prompts.h"
#include "core/RunState.h"
#include "db/Statement.h"

namespace core {

LoginService::LoginService(db::Database& database, RunState& state, Prompts& prompts)
    : m_database(database), m_state(state), m_prompts(prompts)
{
}

QStringList LoginService::userNames()
{
    const db::Dataset rows = db::Statement(m_database, QStringLiteral("SELECT name FROM SP_USER")).open();
    QStringList names;
    for (int row = 0; row < rows.rowCount(); ++row)
        names << rows.value(row, 0).toString();
    return names;
}

bool LoginService::tryLogin(const QString& name, const QString& password)
{
    // An empty name skips the query and leaves the dataset empty, so it fails exactly like a wrong
    // password.
    db::Dataset user;
    if (!name.isEmpty()) {
        db::Statement statement(m_database, QStringLiteral("SELECT passw, FROLE, PODRID, WREG FROM SP_USER where name=:NAME"));
        user = statement.setText(QStringLiteral("NAME"), name).open();
    }
    // Only the typed text is cut to the limit: "secret123" is compared as "secret12", while the
    // stored value is compared as it is.
    if (user.isEmpty() || user.value(0, 0).toString() != password.left(kMaxPasswordLength)) {
        m_prompts.error(QStringLiteral("Неправильный пароль для этого пользователя!"));
        return false;
    }
    m_state.role = user.value(0, 1).toString().trimmed();
    const QVariant podrId = user.value(0, 2);
    // A null department becomes an empty string, which is what selects the warning branch below.
    m_state.departmentId = podrId.isNull() || !podrId.isValid() ? QString() : podrId.toString();
    m_state.registerAccess = user.value(0, 3).toString().trimmed();
    if (!m_state.departmentId.isEmpty()) {
        fillInstitution(m_state.departmentId);
    } else {
        m_state.institutionId.clear();
        m_prompts.warning(QStringLiteral("Внимание! У текущего пользователя не задано подразделение."),
                          QStringLiteral("Сообщение"));
    }
    return true;
}

void LoginService::fillInstitution(const QString& podrId)
{
    db::Statement department(m_database, QStringLiteral("SELECT LPU FROM SP_PODR where ID=:ID"));
    // The text id is bound as an integer; a non-numeric id converts to 0. An empty institution id
    // clears the name, so no name from an earlier login remains.
    m_state.institutionId = department.setInt(QStringLiteral("ID"), podrId.toLongLong()).scalar().toString().trimmed();
    if (m_state.institutionId.isEmpty()) {
        m_state.institutionName.clear();
        return;
    }
    db::Statement institution(m_database, QStringLiteral("SELECT NAME FROM SP_REQLPU where ID=:ID"));
    m_state.institutionName = institution.setText(QStringLiteral("ID"), m_state.institutionId).scalar().toString();
}

}  // namespace core
