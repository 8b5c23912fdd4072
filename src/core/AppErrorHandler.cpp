/*
 * Decides how an exception that reached the handler is shown, trying four cases in order. A CHECK
 * violation that has a DB_CHECKS text becomes an input warning. Any other database error is logged
 * first, then either ends the process on a lost link, shows a lock-conflict text, or opens the
 * server error dialog. An AppError shows its own caption and message, and anything else shows
 * what() decoded from the local 8-bit encoding.
 */
#include "core/AppErrorHandler.h"

#include "core/AppError.h"
#include "core/ErrorLog.h"
#include "core/LockConflict.h"
#include "core/Prompts.h"
#include "core/ServerErrorTexts.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Statement.h"

#include <QDateTime>

namespace core {
namespace {

// Takes the word after "CHECK constraint " up to the next whitespace and drops double quotes:
// 'CHECK constraint "CHK_DOSE" on ...' gives CHK_DOSE, and a message without the marker gives
// empty.
QString constraintNameAfterCheck(const QString& message)
{
    static const QString marker = QStringLiteral("CHECK constraint ");
    const int at = message.indexOf(marker);
    if (at < 0)
        return {};
    const QString rest = message.mid(at + marker.size());
    int end = 0;
    while (end < rest.size() && !rest.at(end).isSpace())
        ++end;
    QString name = rest.left(end);
    name.remove(QLatin1Char('"'));
    return name;
}

}  // namespace

AppErrorHandler::AppErrorHandler(db::Database& database, Prompts& prompts, QString errorLogPath,
                                 std::function<void()> exitProcess)
    : m_database(database), m_prompts(prompts), m_errorLogPath(std::move(errorLogPath)), m_exitProcess(std::move(exitProcess))
{
}

// Returns empty for a non-database error, another code, an unnamed constraint, a closed connection
// or a failed lookup, so handle() falls through to its other rules.
QString AppErrorHandler::checkConstraintText(const std::exception& error)
{
    const auto* dbError = dynamic_cast<const db::DbError*>(&error);
    if (!dbError || !dbError->hasCode(db::DbError::kCheckConstraint))
        return {};
    const QString name = constraintNameAfterCheck(dbError->message());
    if (name.isEmpty() || !m_database.isConnected())
        return {};
    try {
        db::Statement statement(m_database, QStringLiteral("select descr from db_checks where name=:NAME"));
        return statement.setText(QStringLiteral("NAME"), name).scalar().toString().trimmed();
    } catch (const db::DbError&) {
        // Without its text the error goes to the server error dialog like any other.
        return {};
    }
}

void AppErrorHandler::handle(const std::exception& error)
{
    // The CHECK text is tried first, so such a violation is neither logged nor shown in the server
    // dialog.
    const QString checkText = checkConstraintText(error);
    if (!checkText.isEmpty()) {
        m_prompts.notify(QStringLiteral("Ошибка ввода"), checkText + QLatin1Char('!'), PromptIcon::Warning);
        return;
    }
    if (const auto* dbError = dynamic_cast<const db::DbError*>(&error)) {
        // Every database error that gets this far is logged before it is shown, including the one
        // that ends the process.
        appendErrorLog(m_errorLogPath, QDateTime::currentDateTime(), dbError->message(), dbError->code());
        // Only a lost link while the database still reports itself connected ends the program;
        // otherwise the error goes on to the rules below.
        if (m_database.isConnected() && dbError->isConnectionLost()) {
            m_prompts.notify(QStringLiteral("Ошибка"),
                             QStringLiteral("Отсутствует соединение с сервером! Все несохраненные данные будут потеряны."
                                            "\r\n\r\nИсходное сообщение об ошибке: ") + dbError->message(),
                             PromptIcon::Error);
            m_exitProcess();
            return;
        }
        if (dbError->isLockConflict()) {
            // The lock text gets the database to look up details only while connected, and null
            // otherwise.
            m_prompts.notify(QStringLiteral("Данные заняты"),
                             core::lockConflictText(*dbError, m_database.isConnected() ? &m_database : nullptr),
                             PromptIcon::Warning);
            return;
        }
        m_prompts.showServerError({QStringLiteral("Ошибка сервера БД InterBase"),
                                   serverErrorText(dbError->code(), dbError->message()), dbError->code(),
                                   dbError->message()});
        return;
    }
    if (const auto* appError = dynamic_cast<const AppError*>(&error)) {
        m_prompts.notify(appError->caption(), appError->message(), PromptIcon::Warning);
        return;
    }
    m_prompts.notify(QStringLiteral("Ошибка"), QString::fromLocal8Bit(error.what()), PromptIcon::Warning);
}

}  // namespace core
