/*
 * Finds, deletes and creates the approved copies of a request version in REQUEST and REQUEST_LS,
 * never committing. removeAll reuses find's selection, and insert writes the summary row before
 * its lines.
 */
#include "exchange/ApprovedCopies.h"

#include "core/FreshKey.h"
#include "db/Statement.h"
#include "exchange/RequestVersion.h"

namespace exchange {

QVector<qint64> ApprovedCopies::find(const RequestVersion& version)
{
    // The version's bind supplies DATE_REQ, DATE_VER, LTYPE and LPU.
    db::Statement select(m_database, QStringLiteral(
        "select ID from REQUEST where common='+' and Date_Req=:DATE_REQ and Date_Ver=:DATE_VER and LTYPE=:LTYPE "
        "and LPU=:LPU AND DEPCHANGED IS NOT NULL AND TS_SEND IS NULL"));
    version.bind(select);
    const db::Dataset rows = select.open();
    QVector<qint64> ids;
    for (int row = 0; row < rows.rowCount(); ++row)
        ids.append(rows.value(row, 0).toLongLong());
    return ids;
}

void ApprovedCopies::removeAll(const RequestVersion& version)
{
    const QVector<qint64> ids = find(version);
    if (ids.isEmpty())
        return;
    // Each copy's lines are deleted before its REQUEST row.
    db::Statement lines(m_database, QStringLiteral("delete from REQUEST_LS where REQUESTID=:ID"));
    db::Statement request(m_database, QStringLiteral("delete from REQUEST where ID=:ID"));
    for (const qint64 id : ids) {
        lines.setInt(QStringLiteral("ID"), id).execute();
        request.setInt(QStringLiteral("ID"), id).execute();
    }
}

qint64 ApprovedCopies::insert(const RequestVersion& version, const QString& name, const QString& user,
                              const QVector<ApprovedLine>& lines)
{
    db::Statement request(m_database, QStringLiteral(
        "insert into REQUEST(id, name, date_req, date_ver, ltype, userid, common, LPU) "
        "values(:ID, :NAME, :DATE_REQ, :DATE_VER, :LTYPE, :USERID, '+', :LPU)"));
    version.bind(request);
    request.bind({{QStringLiteral("NAME"), name}, {QStringLiteral("USERID"), user}});
    // A number another workstation took meanwhile: the next free one, without a word.
    const qint64 id = core::insertUnderFreshKey(
        m_database, QStringLiteral("ID"), QStringLiteral("REQUEST"),
        core::nextKey(m_database, QStringLiteral("ID"), QStringLiteral("REQUEST")),
        [&request](qint64 tried) { request.setInt(QStringLiteral("ID"), tried).execute(); });
    // Every line is written under the id the fresh-key insert finally used, with REQID and KO
    // exactly as the service wrote them.
    db::Statement line(m_database, QStringLiteral("insert into REQUEST_LS(REQUESTID, REQID, KO) values(:REQUESTID, :REQID, :KO)"));
    for (const ApprovedLine& approved : lines) {
        line.bind({{QStringLiteral("REQUESTID"), id}, {QStringLiteral("REQID"), approved.reqId}, {QStringLiteral("KO"), approved.ko}});
        line.execute();
    }
    return id;
}

}  // namespace exchange
