/*
 * Helpers that write requests, their medicine lines and parameters straight into a test database,
 * committing each write at once so that a second connection on the same file sees it. Request
 * holds a value for every column, so a test sets only the fields it checks. addRequest inserts a
 * Request under the id it carries and returns that id for addLine and addListLines. addListLines
 * copies rows of REQLIST, so those must be seeded first. scalar reads one value back without
 * committing anything.
 */
#pragma once

#include "db/Database.h"
#include "db/Statement.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

// Requests and their lines written straight into a test database and committed, so that a
// second connection (the data module's) sees them. The demo institution's code is kDemoLpu.
namespace requestseed {

// Default institution code of Request::lpu.
inline const QString kDemoLpu = QStringLiteral("0101001");
// The demo's actual period of every source and the older, closed one.
inline const QDate kActualPeriod(2027, 1, 1);
inline const QDate kActualVersion(2026, 12, 1);
// The pairs go together: a request uses a period together with its own version, as Request's
// defaults do with the actual pair.
inline const QDate kOldPeriod(2026, 1, 1);
inline const QDate kOldVersion(2025, 12, 1);

// Runs one statement on the database's default transaction, then calls commitRetaining so the rows
// become visible to other connections. Without that commit, a data module opened on the same file
// would not see the seeded rows.
inline void exec(db::Database& database, const QString& sql, db::Statement::Bindings bindings = {})
{
    db::Statement statement(database, sql);
    statement.bind(bindings);
    statement.execute();
    database.transaction().commitRetaining();
}

// Reads only, so nothing is committed. The result is whatever Statement::scalar returns for the
// first column.
inline QVariant scalar(db::Database& database, const QString& sql, db::Statement::Bindings bindings = {})
{
    db::Statement statement(database, sql);
    statement.bind(bindings);
    return statement.scalar();
}

// Defaults describe an unsent request of the actual period. The id is inserted as given, so each
// request in a test needs its own id.
struct Request {
    qint64 id = 0;
    QString name = QStringLiteral("Заявка");
    QDate dateReq = kActualPeriod;
    QDate dateVer = kActualVersion;
    int ltype = 1;
    QString user = QStringLiteral("vrach");
    QString common = QStringLiteral("-");
    QString lpu = kDemoLpu;
    // Invalid QDateTime values become SQL NULL through orNull.
    QDateTime tsSend{};
    QDateTime acceptDate{};
    QDateTime rejectDate{};
    QDateTime depChanged{};
};

inline QVariant orNull(const QDateTime& value)
{
    // A default-constructed QVariant is bound as NULL.
    return value.isValid() ? QVariant(value) : QVariant();
}

inline qint64 addRequest(db::Database& database, const Request& r)
{
    exec(database, QStringLiteral(
             "insert into REQUEST (ID, NAME, DATE_REQ, DATE_VER, LTYPE, USERID, COMMON, LPU, TS_SEND, ACCEPTDATE, "
             "REJECTDATE, DEPCHANGED) values (:ID, :NAME, :DR, :DV, :LT, :U, :C, :LPU, :TS, :AD, :RD, :DC)"),
         {{QStringLiteral("ID"), r.id}, {QStringLiteral("NAME"), r.name}, {QStringLiteral("DR"), r.dateReq},
          {QStringLiteral("DV"), r.dateVer}, {QStringLiteral("LT"), r.ltype}, {QStringLiteral("U"), r.user},
          {QStringLiteral("C"), r.common}, {QStringLiteral("LPU"), r.lpu}, {QStringLiteral("TS"), orNull(r.tsSend)},
          {QStringLiteral("AD"), orNull(r.acceptDate)}, {QStringLiteral("RD"), orNull(r.rejectDate)},
          {QStringLiteral("DC"), orNull(r.depChanged)}});
    // The id is the one passed in, not one generated by the database.
    return r.id;
}

// `ko` and `reason` null by default.
inline void addLine(db::Database& database, qint64 requestId, int reqId, const QVariant& ko = {},
                    const QVariant& reason = {})
{
    // Empty QVariant defaults for ko and reason are bound as NULL.
    exec(database, QStringLiteral("insert into REQUEST_LS (REQUESTID, REQID, KO, REASON) values (:R, :ID, :KO, :REASON)"),
         {{QStringLiteral("R"), requestId}, {QStringLiteral("ID"), reqId}, {QStringLiteral("KO"), ko},
          {QStringLiteral("REASON"), reason}});
}

// One line for every medicine of the request's allowed list, each with quantity `ko`.
inline void addListLines(db::Database& database, const Request& r, const QVariant& ko = {})
{
    // Copies the REQID of each REQLIST row that matches the request's period, version and type and
    // has DEL='-'. For example, three matching rows with one marked deleted give two lines. If no
    // rows match, nothing is inserted and no error is raised.
    exec(database, QStringLiteral(
             "insert into REQUEST_LS (REQUESTID, REQID, KO) select :R, REQID, :KO from REQLIST "
             "where DATE_REQ=:DR and DATE_VER=:DV and LTYPE=:LT and DEL='-'"),
         {{QStringLiteral("R"), r.id}, {QStringLiteral("KO"), ko}, {QStringLiteral("DR"), r.dateReq},
          {QStringLiteral("DV"), r.dateVer}, {QStringLiteral("LT"), r.ltype}});
}

inline void setParam(db::Database& database, const QString& key, const QString& value)
{
    // Uses update-or-insert matched on FIDENT, so setting the same key twice leaves one row
    // holding the later value.
    exec(database, QStringLiteral("update or insert into SPARAMS (FIDENT, FVALUE) values (:K, :V) matching (FIDENT)"),
         {{QStringLiteral("K"), key}, {QStringLiteral("V"), value}});
}

}  // namespace requestseed
