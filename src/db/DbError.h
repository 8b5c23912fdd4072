#pragma once

#include <QList>
#include <QString>

#include <stdexcept>

namespace db {

// An error reported by the database server, or by our own layer at the boundary with it.
// Keeps the Firebird error code (isc gds code) so that callers can tell a key violation
// from a CHECK or from a lost connection, and the statement that failed.
class DbError : public std::runtime_error {
public:
    // Error codes the program reacts to.
    static constexpr long kCheckConstraint = 335544558;   // CHECK constraint violated
    static constexpr long kUniqueKey = 335544665;         // PRIMARY or UNIQUE KEY violated
    static constexpr long kForeignKey = 335544466;        // FOREIGN KEY violated
    static constexpr long kNetworkError = 335544721;      // connection failure
    static constexpr long kLostConnection = 335544741;    // connection lost to database
    static constexpr long kConnectionShutdown = 335544856; // connection shutdown
    static constexpr long kTransliteration = 335544565;   // character not in the character set
    static constexpr long kStringTruncation = 335544914;  // string right truncation
    static constexpr long kLockConflict = 335544345;      // lock conflict on no wait transaction
    static constexpr long kNumericOutOfRange = 335544779; // numeric value is out of range
    static constexpr long kDeadlock = 335544336;          // deadlock (a concurrent change)
    static constexpr long kUpdateConflict = 335544451;    // update conflicts with concurrent update
    static constexpr long kLockTimeout = 335544510;       // lock time-out on wait transaction

    DbError(long code, int sqlCode, QString message, QString statement = {});

    // The first gds code of the server's status: the error itself.
    long code() const { return m_code; }
    // True when the code appears anywhere in the status (later codes give detail, such as
    // "string right truncation" under "arithmetic exception").
    bool hasCode(long code) const { return m_code == code || m_detailCodes.contains(code); }
    void setDetailCodes(QList<long> codes) { m_detailCodes = std::move(codes); }
    int sqlCode() const { return m_sqlCode; }
    const QString& message() const { return m_message; }
    const QString& statement() const { return m_statement; }
    // The name of the constraint a CHECK, key or foreign-key error names, or empty.
    QString constraintName() const;

    // True when the error means the link to the server is gone for good.
    bool isConnectionLost() const;
    // True when another transaction holds the rows the statement wanted to change.
    bool isLockConflict() const;
    // The number of the transaction that holds them, when the server names it; else 0.
    qint64 concurrentTransaction() const;
    // The table the statement changes or locks ("update T", "delete from T", "insert into T",
    // "select ... from T ... with lock"), or empty.
    QString changedTable() const;

    void setStatement(const QString& statement) { m_statement = statement; }

private:
    long m_code;
    QList<long> m_detailCodes;
    int m_sqlCode;
    QString m_message;
    QString m_statement;
};

}  // namespace db
