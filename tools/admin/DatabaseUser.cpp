/*
 * Creates a Firebird server user for the workstations from command-line arguments, then grants it
 * data rights on the database's own tables, views, sequences and procedures. DDL takes no
 * parameters, so every name spliced into it must pass isPlainIdentifier, and the password is
 * quoted with sqlStringLiteral.
 */
#include "DatabaseUser.h"

#include "core/AppError.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QRegularExpression>

#include <cstdio>

namespace admin {
namespace {

void execute(db::Database& database, const QString& sql)
{
    db::Statement(database, sql).execute();
}

QStringList names(db::Database& database, const QString& sql)
{
    // Firebird pads these system name columns with spaces, hence the trim.
    const db::Dataset rows = db::Statement(database, sql).open();
    QStringList result;
    for (int row = 0; row < rows.rowCount(); ++row)
        result << rows.value(row, 0).toString().trimmed();
    return result;
}

// The rights of a workstation: reading and writing the program's tables and views, taking
// numbers from its sequences and running its procedures. No right to change the structure: the
// upgrade file is run by the administrator.
void grantWorkstationRights(db::Database& database, const QString& user)
{
    for (const QString& table : names(database, QStringLiteral(
             "select RDB$RELATION_NAME from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0)=0 order by 1"))) {
        // Names that would need quoting are skipped without notice, because they are spliced into
        // the grant text.
        if (isPlainIdentifier(table))
            execute(database, QStringLiteral("grant select, insert, update, delete on %1 to user %2").arg(table, user));
    }
    for (const QString& sequence : names(database, QStringLiteral(
             "select RDB$GENERATOR_NAME from RDB$GENERATORS where coalesce(RDB$SYSTEM_FLAG, 0)=0 order by 1"))) {
        if (isPlainIdentifier(sequence))
            execute(database, QStringLiteral("grant usage on sequence %1 to user %2").arg(sequence, user));
    }
    for (const QString& procedure : names(database, QStringLiteral(
             "select RDB$PROCEDURE_NAME from RDB$PROCEDURES where coalesce(RDB$SYSTEM_FLAG, 0)=0 order by 1"))) {
        if (isPlainIdentifier(procedure))
            execute(database, QStringLiteral("grant execute on procedure %1 to user %2").arg(procedure, user));
    }
}

}  // namespace

bool isPlainIdentifier(const QString& name)
{
    // One letter plus up to 30 more gives the 31-character limit.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,30}$"));
    return plain.match(name).hasMatch();
}

QString sqlStringLiteral(const QString& text)
{
    QString quoted = text;
    // For example, it's becomes 'it''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

int createDatabaseUser(const QStringList& arguments)
{
    // Uppercasing matches the form the server gives an unquoted name.
    const QString user = arguments.value(0).toUpper();
    const int databaseAt = static_cast<int>(arguments.indexOf(QStringLiteral("--database")));
    // --database must follow NAME (index above 0); if it is the last argument, value gives an
    // empty path and the usage is printed.
    const QString path = databaseAt > 0 ? arguments.value(databaseAt + 1) : QString();
    if (!isPlainIdentifier(user) || path.isEmpty()) {
        std::fputs("usage:\n", stderr);
        std::fputs(kDatabaseUserUsage, stderr);
        return 2;
    }
    const QString password = qEnvironmentVariable("PARVENOX_USER_PASSWORD");
    if (password.isEmpty())
        throw core::AppError(QStringLiteral("Задайте пароль нового пользователя в переменной окружения PARVENOX_USER_PASSWORD."));
    for (const QChar c : password) {
        // Only printable ASCII is allowed, 0x20 to 0x7e.
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            throw core::AppError(QStringLiteral("Пароль может содержать только латинские буквы, цифры и знаки."));
    }

    db::Database::Params params;
    params.path = path;
    const QString administrator = qEnvironmentVariable("ISC_USER");
    if (!administrator.isEmpty())
        params.user = administrator;
    params.password = qEnvironmentVariable("ISC_PASSWORD");
    db::Database database;
    database.connect(params);
    execute(database, QStringLiteral("create user %1 password %2").arg(user, sqlStringLiteral(password)));
    // The new user is committed before the grants while the transaction stays open, so a failing
    // grant leaves the user already created.
    database.transaction().commitRetaining();
    grantWorkstationRights(database, user);
    database.transaction().commit();
    database.disconnect();
    std::printf("user %s created with the workstation rights on %s\n", qPrintable(user), qPrintable(path));
    return 0;
}

}  // namespace admin
