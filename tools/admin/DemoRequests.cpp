/*
 * Inserts a fixed set of demo requests for the institution stored under LPU in SPARAMS, each with
 * its medicine lines and a journal row, all in one transaction. Request IDs continue after the
 * highest existing ID. The lines are copied by an insert-select from the non-deleted REQLIST rows
 * that share the request's period, version and source. A request whose dates match no list
 * therefore gets no lines.
 */
#include "DemoRequests.h"

#include "db/Database.h"
#include "db/Statement.h"

#include <QDate>
#include <QString>

namespace admin {
namespace {

// One request to insert. ltype selects the REQLIST rows that supply the lines, and user is written
// both to the request and to its journal row.
struct DemoRequest {
    const char* name;
    QDate dateReq;
    QDate dateVer;
    int ltype;
    const char* user;
};

}  // namespace

void seedDemoRequests(db::Database& database)
{
    const QString lpu = db::Statement(database, QStringLiteral("select FVALUE from SPARAMS where FIDENT='LPU'")).scalar().toString();
    const DemoRequest requests[] = {
        {"Заявка терапевта на 2027 год", QDate(2027, 1, 1), QDate(2026, 12, 1), 1, "vrach"},
        {"Заявка терапевта на 2026 год", QDate(2026, 1, 1), QDate(2025, 12, 1), 1, "vrach"},
        {"Региональная заявка отделения", QDate(2027, 1, 1), QDate(2026, 12, 1), 2, "zavotd"},
        {"Заявка БСК", QDate(2027, 1, 1), QDate(2026, 12, 1), 7, "admin"},
    };
    database.transaction().start();
    db::Statement request(database, QStringLiteral(
        "insert into REQUEST (ID, NAME, DATE_REQ, DATE_VER, LTYPE, USERID, COMMON, LPU) "
        "values (:ID, :NAME, :DR, :DV, :LT, :U, '-', :LPU)"));
    // Every medicine of the request's list; about two in three with a quantity and a reason.
    db::Statement lines(database, QStringLiteral(
        "insert into REQUEST_LS (REQUESTID, REQID, KO, REASON) "
        "select :ID, REQID, iif(mod(REQID, 3) = 0, null, mod(REQID * 7, 23) + 1), "
        "iif(mod(REQID, 3) = 0, null, mod(REQID, 3) + 1) from REQLIST "
        "where DATE_REQ = :DR and DATE_VER = :DV and LTYPE = :LT and DEL = '-'"));
    db::Statement journal(database, QStringLiteral(
        "insert into JOURNAL (ID, USERID, OPER, OBJ, OBJID, DESCR) "
        "values (gen_id(g_autoinc, 1), :U, 'I', 'REQUEST', :ID, 'Добавление заявки')"));
    // IDs continue from the current maximum. An empty table gives a null maximum, which converts
    // to 0, so the first request gets ID 1.
    qint64 id = db::Statement(database, QStringLiteral("select max(ID) from REQUEST")).scalar().toLongLong();
    for (const DemoRequest& r : requests) {
        ++id;
        const QString user = QString::fromLatin1(r.user);
        request.bind({{QStringLiteral("ID"), id}, {QStringLiteral("NAME"), QString::fromUtf8(r.name)},
                      {QStringLiteral("DR"), r.dateReq}, {QStringLiteral("DV"), r.dateVer},
                      {QStringLiteral("LT"), r.ltype}, {QStringLiteral("U"), user}, {QStringLiteral("LPU"), lpu}})
            .execute();
        // Quantity and reason depend only on the medicine's REQID. REQID 10 gets quantity 70 mod
        // 23 + 1 = 2 and reason 2, while REQID 9 gets neither. Quantities fall in 1..23 and
        // reasons in 2..3.
        lines.bind({{QStringLiteral("ID"), id}, {QStringLiteral("DR"), r.dateReq}, {QStringLiteral("DV"), r.dateVer},
                    {QStringLiteral("LT"), r.ltype}})
            .execute();
        // OBJID is bound as the request ID in text form.
        journal.bind({{QStringLiteral("U"), user}, {QStringLiteral("ID"), QString::number(id)}}).execute();
    }
    // Nothing is committed until every request, its lines and its journal row have been inserted.
    database.transaction().commit();
}

}  // namespace admin
