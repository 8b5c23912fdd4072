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
    const auto match = quoted.match(m_message);
    return match.hasMatch() ? match.captured(1) : QString();
}

bool DbError::isConnectionLost() const
{
    return m_code == kNetworkError || m_code == kLostConnection || m_code == kConnectionShutdown;
}

}  // namespace db
