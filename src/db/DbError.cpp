/*
 * Builds the database layer's exception: a runtime_error that carries the gds code, the SQL code,
 * the message and the failed statement. Its query methods pull details out of the message or the
 * statement text with regular expressions, or compare codes against the listed constants.
 */
#include "db/DbError.h"

#include <QRegularExpression>

namespace db {

DbError::DbError(long code, int sqlCode, QString message, QString statement)
    : std::runtime_error(message.toStdString()),
      m_code(code),
      m_sqlCode(sqlCode),
      m_message(std::move(message)),
      m_statement(std::move(statement))
{
}

QString DbError::constraintName() const
{
    // The server quotes the constraint's name: Operation violates CHECK constraint CHK_X on view or table T
    // and violation of PRIMARY or UNIQUE KEY constraint "PK_X" on table "T".
    static const QRegularExpression quoted(QStringLiteral("constraint \"?([A-Za-z0-9_$]+)\"?"));
    // The quotes are optional, and the name is letters, digits, '_' and '$': "constraint \"PK_X\"
    // on" gives PK_X.
    const auto match = quoted.match(m_message);
    return match.hasMatch() ? match.captured(1) : QString();
}

bool DbError::isConnectionLost() const
{
    return m_code == kNetworkError || m_code == kLostConnection || m_code == kConnectionShutdown;
}

bool DbError::isLockConflict() const
{
    // Any of the four codes counts, whether it is the main code or a detail code.
    for (const long code : {kLockConflict, kDeadlock, kUpdateConflict, kLockTimeout}) {
        if (hasCode(code))
            return true;
    }
    return false;
}

qint64 DbError::concurrentTransaction() const
{
    static const QRegularExpression number(QStringLiteral("concurrent transaction number is (\\d+)"));
    const auto match = number.match(m_message);
    // Without that phrase in the message the result is 0.
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

QString DbError::changedTable() const
{
    static const QRegularExpression change(
        QStringLiteral("^\\s*(?:update\\s+or\\s+insert\\s+into|insert\\s+into|delete\\s+from|update|merge\\s+into)\\s+\"?([A-Za-z0-9_$]+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression locked(QStringLiteral("\\bfrom\\s+\"?([A-Za-z0-9_$]+).*\\bwith\\s+lock\\b"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    // The change pattern, anchored at the start, is tried first; the lock pattern takes the first
    // "from" before "with lock". "update \"orders\" set …" gives ORDERS, and "select * from stock
    // where id = ? with lock" gives STOCK.
    for (const QRegularExpression* pattern : {&change, &locked}) {
        const auto match = pattern->match(m_statement);
        if (match.hasMatch())
            return match.captured(1).toUpper();
    }
    return {};
}

}  // namespace db
