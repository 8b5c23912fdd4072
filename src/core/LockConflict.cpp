/*
 * Builds the Russian lock-conflict message and tags connections with the program user's name.
 * announceUserOnConnection stores that name in a USER_SESSION context variable. holderOf later
 * opens a fresh connection with the same parameters and finds the conflicting transaction in the
 * monitoring tables. From there it reads that variable and the attachment's host and OS user.
 * tableCaption turns the error's table name into its Russian caption from DB_TABLES. A failing
 * lookup of either only makes the message less specific, falling back to the plain table name or
 * the generic "другой пользователь".
 */
#include "core/LockConflict.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Statement.h"

#include <QStringList>

namespace core {
namespace {

// announceUserOnConnection writes this name and holderOf reads it back; changing it on one side
// only leaves every holder unnamed.
const QString kUserVariable = QStringLiteral("PARVENOX_USER");

QString tableCaption(db::Database& database, const QString& table)
{
    if (table.isEmpty())
        return {};
    try {
        const QString caption = db::Statement(database, QStringLiteral("select RUSNAME from DB_TABLES where NAME=:NAME"))
                                    .setText(QStringLiteral("NAME"), table)
                                    .scalar()
                                    .toString()
                                    .trimmed();
        // A table without a DB_TABLES row, or with a blank caption, is shown by its own name.
        return caption.isEmpty() ? table : caption;
    } catch (const db::DbError&) {
        return table;
    }
}

QString holderOf(const db::Database& database, qint64 transaction)
{
    // A transaction id of zero or below means the error named no concurrent transaction, so
    // nothing is looked up.
    if (transaction <= 0 || !database.isConnected())
        return {};
    try {
        // A separate connection is used because the caller's transaction has just failed and would
        // see stale monitoring data.
        db::Database probe;
        probe.connect(database.params());
        db::Statement statement(probe, QStringLiteral(
            "select (select first 1 v.MON$VARIABLE_VALUE from MON$CONTEXT_VARIABLES v "
            "where v.MON$ATTACHMENT_ID=a.MON$ATTACHMENT_ID and v.MON$VARIABLE_NAME=:VARIABLE) as APP_USER, "
            "a.MON$REMOTE_HOST as HOST, a.MON$REMOTE_OS_USER as OS_USER "
            "from MON$TRANSACTIONS t join MON$ATTACHMENTS a on a.MON$ATTACHMENT_ID=t.MON$ATTACHMENT_ID "
            "where t.MON$TRANSACTION_ID=:TRANSACTION"));
        statement.setText(QStringLiteral("VARIABLE"), kUserVariable).setInt(QStringLiteral("TRANSACTION"), transaction);
        const db::Dataset rows = statement.open();
        // No row means the holding transaction is no longer listed by the server.
        if (rows.rowCount() == 0)
            return {};
        const QString user = rows.value(0, QStringLiteral("APP_USER")).toString().trimmed();
        const QString host = rows.value(0, QStringLiteral("HOST")).toString().trimmed();
        const QString osUser = rows.value(0, QStringLiteral("OS_USER")).toString().trimmed();
        QStringList where;
        if (!host.isEmpty())
            where << QStringLiteral("компьютер %1").arg(host);
        if (!osUser.isEmpty())
            where << QStringLiteral("учётная запись %1").arg(osUser);
        // Example: user "vrach", host "ws-2" and an empty OS user give "пользователь "vrach"
        // (компьютер ws-2)"; with no user and no host or OS user, only "другой пользователь"
        // remains.
        QString holder = user.isEmpty() ? QStringLiteral("другой пользователь") : QStringLiteral("пользователь \"%1\"").arg(user);
        if (!where.isEmpty())
            holder += QStringLiteral(" (") + where.join(QStringLiteral(", ")) + u')';
        return holder;
    } catch (const db::DbError&) {
        return {};  // the holder is not told: the conflict is still reported
    }
}

}  // namespace

void announceUserOnConnection(db::Database& database, const QString& userName)
{
    db::Statement(database, QStringLiteral("select rdb$set_context('USER_SESSION', :VARIABLE, :NAME) from rdb$database"))
        .setText(QStringLiteral("VARIABLE"), kUserVariable)
        .setText(QStringLiteral("NAME"), userName)
        .scalar();
}

QString lockConflictText(const db::DbError& error, db::Database* database)
{
    // Without a database the raw table name from the error is used, with no caption lookup.
    const QString table = database ? tableCaption(*database, error.changedTable()) : error.changedTable();
    const QString what = table.isEmpty() ? QStringLiteral("Нужные записи") : QStringLiteral("Записи таблицы \"%1\"").arg(table);
    const QString holder = database ? lockConflictHolder(*database, error) : QStringLiteral("другой пользователь");
    return QStringLiteral("%1 сейчас изменяет %2. Действие не выполнено, ваши данные не изменены: повторите его, "
                          "когда другой пользователь закончит работу с ними.")
        .arg(what, holder);
}

QString lockConflictHolder(const db::Database& database, const db::DbError& error)
{
    const QString holder = holderOf(database, error.concurrentTransaction());
    return holder.isEmpty() ? QStringLiteral("другой пользователь") : holder;
}

}  // namespace core
