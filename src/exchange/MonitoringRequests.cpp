/*
 * Brings the Department's approved requests into table REQ. fetchApprovedReqRows makes one GetReq
 * call and reads every GetReqReq record into memory, failing on the first missing element before
 * the table is touched. MonitoringRequests then works on the REQ rows of one period, picked by
 * DATE_REQ, LTYPE and LPU_ID. newestVersion tells where to resume, removeFrom and removeVersion
 * clear versions, and replaceVersions writes the fetched rows version by version through insert.
 * Every statement runs on the database connection passed to the constructor.
 */
#include "exchange/MonitoringRequests.h"

#include "db/Statement.h"
#include "exchange/ServiceCall.h"

#include <QSet>

namespace exchange {
namespace {

// The select and both deletes share this condition, and each binds its three names through
// bindPeriod, so they always address the same period.
const QString kPeriodCondition = QStringLiteral("DATE_REQ=:DATE_REQ and LTYPE=:LTYPE and LPU_ID=:LPU_ID");

void bindPeriod(db::Statement& statement, const QDate& dateReq, const QString& ltype, const QString& lpu)
{
    statement.bind({{QStringLiteral("DATE_REQ"), dateReq}, {QStringLiteral("LTYPE"), ltype}, {QStringLiteral("LPU_ID"), lpu}});
}

}  // namespace

QVector<ApprovedReqRow> fetchApprovedReqRows(HttpTransport& transport, const QString& lpu, const QString& password,
                                             const QDate& dateReq, const QString& fromVersion, const QString& ltype)
{
    SoapParameters parameters = credentials(lpu, password);
    // Date_Req is sent in ISO form, "YYYY-MM-DD", matching the text that fromVersion carries.
    parameters.append({QStringLiteral("Date_Req"), dateReq.toString(Qt::ISODate)});
    parameters.append({QStringLiteral("Date_Ver"), fromVersion});
    parameters.append({QStringLiteral("LType"), ltype});
    const ServiceCall call(transport, QStringLiteral("GetReq"), parameters);
    QVector<ApprovedReqRow> rows;
    for (const pugi::xml_node& record : childElements(call.result())) {
        requireRecordName(record, QStringLiteral("GetReqReq"), QStringLiteral("Не найден элемент GetReqReq"));
        ApprovedReqRow row;
        // left(10) keeps only the date part of a stamp shaped "YYYY-MM-DDThh:mm:ss".
        // replaceVersions relies on this when it parses dateVer as an ISO date.
        row.dateVer = requiredText(record, QStringLiteral("DATE_VER"), QStringLiteral("Не найден GetReqReq\\DATE_VER")).left(10);
        row.dateAdd = requiredText(record, QStringLiteral("DATE_ADD"), QStringLiteral("Не найден GetReqReq\\DATE_ADD"));
        row.reqId = requiredText(record, QStringLiteral("ReqID"), QStringLiteral("Не найден GetReqReq\\ReqID"));
        row.ko = requiredText(record, QStringLiteral("KO"), QStringLiteral("Не найден GetReqReq\\KO"));
        row.changeDate = requiredText(record, QStringLiteral("CHANGEDATE"), QStringLiteral("Не найден GetReqReq\\CHANGEDATE"));
        rows.append(row);
    }
    return rows;
}

MonitoringRequests::MonitoringRequests(db::Database& database) : m_database(database)
{
}

MonitoringRequests::~MonitoringRequests() = default;

QDate MonitoringRequests::newestVersion(const QDate& dateReq, const QString& ltype, const QString& lpu)
{
    db::Statement select(m_database, QStringLiteral("select max(DATE_VER) from REQ where ") + kPeriodCondition);
    bindPeriod(select, dateReq, ltype, lpu);
    // max over no rows yields NULL, the case the header reports as an invalid QDate.
    return select.scalar().toDate();
}

void MonitoringRequests::removeVersion(const QDate& dateReq, const QDate& dateVer, const QString& ltype, const QString& lpu)
{
    db::Statement remove(m_database, QStringLiteral("delete from REQ where DATE_VER=:DATE_VER and ") + kPeriodCondition);
    bindPeriod(remove, dateReq, ltype, lpu);
    remove.setDate(QStringLiteral("DATE_VER"), dateVer);
    remove.execute();
}

void MonitoringRequests::removeFrom(const QDate& dateReq, const QDate& fromVersion, const QString& ltype, const QString& lpu)
{
    // ">=" removes fromVersion itself and every later version, so a fetch from that version can
    // write them all anew.
    db::Statement remove(m_database, QStringLiteral("DELETE from REQ where Date_Ver>=:DATE_VER and ") + kPeriodCondition);
    bindPeriod(remove, dateReq, ltype, lpu);
    remove.setDate(QStringLiteral("DATE_VER"), fromVersion);
    remove.execute();
}

void MonitoringRequests::insert(const QDate& dateReq, const QString& ltype, const QString& lpu, const ApprovedReqRow& row)
{
    // The statement is prepared once and kept for later calls. Every call rebinds all eight
    // parameters, so no value from an earlier row carries over.
    if (!m_insert)
        m_insert = std::make_unique<db::Statement>(m_database, QStringLiteral(
            "insert into REQ(DATE_REQ, DATE_VER, LTYPE, LPU_ID, REQID, DATE_ADD, KO, CHANGEDATE) "
            "values(:DATE_REQ, :DATE_VER, :LTYPE, :LPU_ID, :REQID, :DATE_ADD, :KO, :CHANGEDATE)"));
    db::Statement& statement = *m_insert;
    bindPeriod(statement, dateReq, ltype, lpu);
    statement.bind({{QStringLiteral("DATE_VER"), row.dateVer}, {QStringLiteral("REQID"), row.reqId},
                    {QStringLiteral("DATE_ADD"), row.dateAdd}, {QStringLiteral("KO"), row.ko},
                    {QStringLiteral("CHANGEDATE"), row.changeDate}});
    statement.execute();
}

void MonitoringRequests::replaceVersions(const QDate& dateReq, const QString& ltype, const QString& lpu,
                                         const QVector<ApprovedReqRow>& rows)
{
    // The set lives for one call, so each version is deleted only once, before its first row. For
    // rows with versions A, A, B: delete A, insert, insert, delete B, insert. The second A row
    // therefore never wipes the first.
    QSet<QString> replaced;
    for (const ApprovedReqRow& row : rows) {
        if (!replaced.contains(row.dateVer)) {
            replaced.insert(row.dateVer);
            // dateVer is the ten-character ISO date, so fromString gives the date that REQ stores
            // as DATE_VER.
            removeVersion(dateReq, QDate::fromString(row.dateVer, Qt::ISODate), ltype, lpu);
        }
        insert(dateReq, ltype, lpu, row);
    }
}

}  // namespace exchange
