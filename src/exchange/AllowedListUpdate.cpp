/*
 * Refreshes the REQLIST rows of one source from the GetReqList answer, then extends the requests
 * of the refreshed versions. update reads the records in batches and, on the first record of each
 * date pair, calls openVersion, which saves the version's non-deleted ids and deletes its rows
 * before the records are inserted. After a retaining commit, appendNewMedicines compares each
 * version's current ids with the saved ones and adds the difference to every request of that
 * version. The Version struct carries the saved set between these two phases.
 */
#include "exchange/AllowedListUpdate.h"

#include "db/Database.h"
#include "db/Statement.h"
#include "exchange/ExchangeProgress.h"
#include "exchange/ServiceCall.h"

#include <QSet>
#include <QVector>

#include <algorithm>

namespace exchange {
namespace {

// Progress is pulsed after every 500th inserted row.
constexpr int kRowsBetweenPulses = 500;

// Collects the first column of the result as integers; duplicate values fold into one.
QSet<qint64> idSet(db::Statement& statement)
{
    QSet<qint64> ids;
    const db::Dataset rows = statement.open();
    for (int row = 0; row < rows.rowCount(); ++row)
        ids.insert(rows.value(row, 0).toLongLong());
    return ids;
}

// A price as the Department writes it, with a decimal comma or point; no price is null.
QVariant priceValue(const std::optional<QString>& text)
{
    // Empty or blank text gives a null QVariant, so CENA is stored as null. Only the first comma
    // is replaced: " 12,50" becomes "12.50".
    if (!text || text->trimmed().isEmpty())
        return {};
    QString price = text->trimmed();
    const qsizetype comma = price.indexOf(u',');
    if (comma >= 0)
        price[comma] = u'.';
    return price;
}

void bindVersion(db::Statement& statement, const QString& dateReq, const QString& dateVer, const QString& ltype)
{
    statement.bind({{QStringLiteral("DATE_REQ"), dateReq}, {QStringLiteral("DATE_VER"), dateVer}, {QStringLiteral("LTYPE"), ltype}});
}

}  // namespace

struct AllowedListUpdate::Version {
    QString dateReq;
    QString dateVer;
    QSet<qint64> liveBefore;  // the medicines the version allowed before this update
};

AllowedListUpdate::AllowedListUpdate(db::Database& database, HttpTransport& transport, SoapParameters credentials,
                                     ExchangeProgress* progress)
    : m_database(database), m_transport(transport), m_credentials(std::move(credentials)), m_progress(progress)
{
}

void AllowedListUpdate::update(const QString& ltype)
{
    // The credentials are copied so that each call can append its own LType.
    SoapParameters parameters = m_credentials;
    parameters.append({QStringLiteral("LType"), ltype});
    ServiceCall call(m_transport, QStringLiteral("GetReqList"), parameters, ServiceCall::Reading::RecordsInBatches);
    ResultRecords records = call.records();

    db::Statement insert(m_database, QStringLiteral(
        "insert into REQLIST(DATE_REQ, REQID, LTYPE, DATE_VER, CENA) values(:DATE_REQ,:REQID,:LTYPE,:DATE_VER,:CENA)"));
    QVector<Version> versions;
    QSet<QString> seen;
    int written = 0;
    for (pugi::xml_node record = records.next(); record; record = records.next()) {
        requireRecordName(record, QStringLiteral("ReqList"),
                          QStringLiteral("Не найден элемент GetReqListResponse\\GetReqListResult\\ReqList"));
        const QString dateReq = requiredText(record, QStringLiteral("DATE_REQ"), QStringLiteral("Не найден ReqList\\DATE_REQ"));
        const QString reqId = requiredText(record, QStringLiteral("REQID"), QStringLiteral("Не найден ReqList\\REQID"));
        const QString dateVer = requiredText(record, QStringLiteral("DATE_VER"), QStringLiteral("Не найден ReqList\\DATE_VER"));
        const QVariant price = priceValue(optionalText(record, QStringLiteral("CENA")));
        // Within one call ltype is fixed, so versions differ only by their two dates. A version is
        // opened before its first row is inserted, so its old rows are deleted once and rows
        // inserted for it earlier in this call stay.
        const QString key = dateReq + dateVer + ltype + u';';
        if (!seen.contains(key)) {
            seen.insert(key);
            versions.append(openVersion(dateReq, dateVer, ltype));
        }
        bindVersion(insert, dateReq, dateVer, ltype);
        insert.bind({{QStringLiteral("REQID"), reqId}, {QStringLiteral("CENA"), price}});
        insert.execute();
        if (++written % kRowsBetweenPulses == 0 && m_progress)
            m_progress->pulse();
    }
    // With no record nothing was deleted or inserted, so there is nothing to commit or extend.
    if (versions.isEmpty())
        return;
    // The refreshed lists are committed, with the transaction kept open, before any request is
    // touched.
    m_database.transaction().commitRetaining();
    for (const Version& version : versions)
        appendNewMedicines(version, ltype);
}

// Remembers what the version allowed so far and deletes it, to be refilled from the answer.
AllowedListUpdate::Version AllowedListUpdate::openVersion(const QString& dateReq, const QString& dateVer, const QString& ltype)
{
    Version version{dateReq, dateVer, {}};
    db::Statement live(m_database, QStringLiteral(
        "select ReqID from REQLIST WHERE DATE_VER=:DATE_VER AND DATE_REQ=:DATE_REQ and LTYPE=:LTYPE and DEL<>'+'"));
    bindVersion(live, dateReq, dateVer, ltype);
    version.liveBefore = idSet(live);
    db::Statement remove(m_database, QStringLiteral(
        "delete from REQLIST WHERE DATE_VER=:DATE_VER AND DATE_REQ=:DATE_REQ and LTYPE=:LTYPE"));
    bindVersion(remove, dateReq, dateVer, ltype);
    remove.execute();
    return version;
}

void AllowedListUpdate::appendNewMedicines(const Version& version, const QString& ltype)
{
    db::Statement allowed(m_database, QStringLiteral(
        "select reqid from REQLIST WHERE DATE_VER=:DATE_VER AND DATE_REQ=:DATE_REQ and LTYPE=:LTYPE and del<>'+'"));
    bindVersion(allowed, version.dateReq, version.dateVer, ltype);
    // Ids allowed now but not before: before {5,7} and now {5,7,9} gives {9}. Rows marked DEL '+'
    // are left out of both sets.
    const QSet<qint64> added = idSet(allowed) - version.liveBefore;
    if (added.isEmpty())
        return;
    QList<qint64> ordered = added.values();
    // Sorting fixes the insertion order, which QSet leaves undefined.
    std::sort(ordered.begin(), ordered.end());

    db::Statement requests(m_database, QStringLiteral(
        "select id from REQUEST WHERE DATE_VER=:DATE_VER AND DATE_REQ=:DATE_REQ and LTYPE=:LTYPE"));
    bindVersion(requests, version.dateReq, version.dateVer, ltype);
    const QSet<qint64> requestIds = idSet(requests);
    QList<qint64> requestOrder = requestIds.values();
    std::sort(requestOrder.begin(), requestOrder.end());

    db::Statement lines(m_database, QStringLiteral("select REQID from REQUEST_LS where REQUESTID=:REQUESTID"));
    db::Statement insert(m_database, QStringLiteral("insert into REQUEST_LS(REQUESTID, REQID) values(:REQUESTID, :REQID)"));
    // Each request's present lines are read before its inserts, so only the medicines it lacks are
    // added, and the added lines carry no KO. Each request is committed, retaining, on its own.
    for (const qint64 requestId : requestOrder) {
        lines.setInt(QStringLiteral("REQUESTID"), requestId);
        const QSet<qint64> present = idSet(lines);
        for (const qint64 reqId : ordered) {
            if (present.contains(reqId))
                continue;
            insert.setInt(QStringLiteral("REQUESTID"), requestId).setInt(QStringLiteral("REQID"), reqId);
            insert.execute();
        }
        m_database.transaction().commitRetaining();
    }
}

}  // namespace exchange
