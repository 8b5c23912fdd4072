/*
 * Seeds requests of the demo institution straight into the database, so a test starts from rows
 * shaped like those the request commands write. addRequest takes the next free id, writes the
 * request header and copies in one empty line per medicine of the matching allowed list. setLine
 * then fills in or replaces single lines. Each writer ends with commitRetaining, so the rows are
 * committed before another connection, such as a logged-in data module, reads them.
 */
#pragma once

#include "db/Database.h"
#include "db/Dataset.h"
#include "db/Numeric.h"
#include "db/Statement.h"
#include "support/RequestSeed.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

// Requests of the demo institution written as the request commands write them.
namespace summaryseed {

// Defaults come from requestseed, so summary tests and request tests share one institution, period
// and version.
inline const QString kLpu = requestseed::kDemoLpu;
inline const QDate kPeriod = requestseed::kActualPeriod;
inline const QDate kVersion = requestseed::kActualVersion;

inline void exec(db::Database& database, const QString& sql, db::Statement::Bindings bindings = {})
{
    db::Statement statement(database, sql);
    statement.bind(bindings);
    statement.execute();
}

using requestseed::scalar;

inline db::Dataset rows(db::Database& database, const QString& sql, db::Statement::Bindings bindings = {})
{
    db::Statement statement(database, sql);
    statement.bind(bindings);
    return statement.open();
}

// A request with one empty line per medicine of its allowed list; returns its id.
inline qint64 addRequest(db::Database& database, const QString& user, const QString& common = QStringLiteral("-"),
                         int ltype = 1, const QDate& period = kPeriod, const QDate& version = kVersion,
                         const QString& lpu = kLpu)
{
    // The next id is one past the largest: with ids 1 and 2 present this gives 3, and on an empty
    // table it gives 1.
    const qint64 id = scalar(database, QStringLiteral("select coalesce(max(ID), 0) + 1 from REQUEST")).toLongLong();
    exec(database,
         QStringLiteral("insert into REQUEST (ID, NAME, DATE_REQ, DATE_VER, LTYPE, USERID, COMMON, LPU) "
                        "values (:ID, :NAME, :DR, :DV, :LT, :U, :C, :LPU)"),
         {{QStringLiteral("ID"), id}, {QStringLiteral("NAME"), QStringLiteral("Заявка ") + user},
          {QStringLiteral("DR"), period}, {QStringLiteral("DV"), version}, {QStringLiteral("LT"), ltype},
          {QStringLiteral("U"), user}, {QStringLiteral("C"), common}, {QStringLiteral("LPU"), lpu}});
    // The lines are the REQLIST rows not marked deleted that have the same period, version and
    // source type. Only REQUESTID and REQID are written, so KO and REASON stay unset.
    exec(database,
         QStringLiteral("insert into REQUEST_LS (REQUESTID, REQID) select :ID, REQID from REQLIST "
                        "where DEL='-' and DATE_REQ=:DR and DATE_VER=:DV and LTYPE=:LT"),
         {{QStringLiteral("ID"), id}, {QStringLiteral("DR"), period}, {QStringLiteral("DV"), version},
          {QStringLiteral("LT"), ltype}});
    database.transaction().commitRetaining();
    return id;
}

// Sets (or adds) a line's quantity and reason; "" leaves the quantity empty, 0 the reason.
inline void setLine(db::Database& database, qint64 request, int medicine, const QString& quantity, int reason = 0)
{
    // "matching (REQUESTID, REQID)" overwrites the request's existing line for the medicine, or
    // adds one if the medicine is not in its list. An empty quantity binds null. Otherwise the
    // parsed Numeric is dereferenced directly, so the text must be a number: "2" binds 2. A reason
    // of 0 binds null.
    exec(database,
         QStringLiteral("update or insert into REQUEST_LS (REQUESTID, REQID, KO, REASON) values (:R, :M, :KO, :REASON) "
                        "matching (REQUESTID, REQID)"),
         {{QStringLiteral("R"), request}, {QStringLiteral("M"), medicine},
          {QStringLiteral("KO"), quantity.isEmpty() ? QVariant() : QVariant::fromValue(*db::Numeric::fromString(quantity))},
          {QStringLiteral("REASON"), reason ? QVariant(reason) : QVariant()}});
    // Committed per line so the data module's connection sees each change.
    database.transaction().commitRetaining();
}

}  // namespace summaryseed
