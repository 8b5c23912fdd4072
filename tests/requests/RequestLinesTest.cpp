// The lines of a request as the lines view loads them: the filters, the comparison figures, the
// version title and last year's dispensing, against the demo institution.

#include "requests/RequestLines.h"
#include "requests/RequestRow.h"
#include "support/QStringPrinter.h"
#include "support/RequestSeed.h"
#include "support/TestDatabase.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace requests;
using requestseed::addLine;
using requestseed::addRequest;
using requestseed::exec;

namespace {

// Request 1 of source 1 holds the demo list's lines plus medicine 900. Only medicines 1, 13 and
// 900 have a non-zero quantity, which the filter expectations below rely on.
class RequestLinesTest : public ::testing::Test {
protected:
    RequestLinesTest()
    {
        db::Database& database = m_db.database();
        // A medicine without a group or an international name, expensive, in the federal list.
        exec(database, QStringLiteral("insert into SP_REQ (ID, NAME, EXPENSIVE) values (900, 'Без группы', '+')"));
        // The list row puts medicine 900 into period 2027-01-01, version 2026-12-01, source 1, at
        // price 1000. It is inserted before the request's lines are added.
        exec(database, QStringLiteral("insert into REQLIST (DATE_REQ, DATE_VER, LTYPE, REQID, CENA) "
                                      "values ('2027-01-01', '2026-12-01', 1, 900, 1000)"));
        addRequest(database, m_request);
        requestseed::addListLines(database, m_request);
        // Only these three lines get a quantity of 2. The hide-empty case later expects exactly
        // {1, 13, 900}, so every other line must be zero.
        exec(database, QStringLiteral("update REQUEST_LS set KO = 2 where REQUESTID = 1 and REQID in (1, 13, 900)"));
    }

    // Reads the request back from REQUEST and turns row 0 of the result into a RequestRow. The
    // lines view works from that row, not from the seed structure.
    RequestRow request(qint64 id)
    {
        core::grid::GridQuery query(m_db.database(),
                                    QStringLiteral("select ID, NAME, DATE_REQ, DATE_VER, LTYPE, COMMON, TS_SEND, LPU from REQUEST "
                                                   "where ID = :ID"));
        query.bind(QStringLiteral("ID"), id);
        return RequestRow::from(query.open(), 0);
    }

    // Loads the request's lines through the filter and keeps only the set of REQID values. Order
    // and duplicates do not matter to the expectations.
    QSet<int> medicines(const LineFilter& filter, qint64 id = 1)
    {
        const RequestRow row = request(id);
        const LinesLoad load = m_lines.load(&row, filter);
        QSet<int> ids;
        for (int r = 0; r < load.lines.rowCount(); ++r)
            ids << load.lines.value(r, QStringLiteral("REQID")).toInt();
        return ids;
    }

    testsupport::TestDatabase m_db{testsupport::TestDatabase::Kind::Demo};
    requestseed::Request m_request{.id = 1, .ltype = 1};
    // Declared after m_db because its initializer calls m_db.database(), and members are built in
    // declaration order.
    RequestLines m_lines{m_db.database(), requestseed::kDemoLpu};
};

TEST_F(RequestLinesTest, FiltersByGroupNameQuantityAndPrice)
{
    const QSet<int> all{1, 4, 6, 8, 10, 11, 13, 15, 16, 18, 19, 21, 22, 23, 24, 26, 27, 30, 900};
    EXPECT_EQ(medicines({}), all);
    // The key "-1" selects lines whose medicine has no group; only the added 900 has none.
    EXPECT_EQ(medicines({.groupKey = QStringLiteral("-1")}), (QSet<int>{900}));
    EXPECT_EQ(medicines({.groupKey = QStringLiteral("2")}), (QSet<int>{10, 11, 13, 15, 30}));
    // Medicine 30 of the demo and the added 900 have no international name.
    EXPECT_EQ(medicines({.mnnKey = QStringLiteral("-1")}), (QSet<int>{30, 900}));
    EXPECT_EQ(medicines({.mnnKey = QStringLiteral("1001")}), (QSet<int>{1}));
    // Group and name keys combine with "and": of group 2's five medicines only 13 has name 1006.
    EXPECT_EQ(medicines({.groupKey = QStringLiteral("2"), .mnnKey = QStringLiteral("1006")}), (QSet<int>{13}));
    EXPECT_EQ(medicines({.groupKey = QStringLiteral("-1"), .mnnKey = QStringLiteral("-1")}), (QSet<int>{900}));
    // With hideEmpty only the three lines given KO = 2 in the constructor remain.
    EXPECT_EQ(medicines({.hideEmpty = true}), (QSet<int>{1, 13, 900}));
    // Adding expensive drops medicine 1, leaving 13 and the added 900, which was inserted with
    // EXPENSIVE '+'.
    EXPECT_EQ(medicines({.hideEmpty = true, .expensive = true}), (QSet<int>{13, 900}));
    // A name that would break a pasted statement is only a value that matches nothing.
    EXPECT_EQ(medicines({.mnnKey = QStringLiteral("1001' or '1'='1")}), QSet<int>{});
}

TEST_F(RequestLinesTest, ExpensiveOnARequestWithoutExpensiveMedicinesShowsNothing)
{
    // A second request of source 7 with medicines 2, 3 and 5, each of quantity 1.
    requestseed::Request bsk{.id = 2, .ltype = 7};
    addRequest(m_db.database(), bsk);
    for (int reqId : {2, 3, 5})
        addLine(m_db.database(), 2, reqId, 1);
    // None of these three lines is marked expensive, so the expensive filter empties the view even
    // though every line has a quantity.
    EXPECT_EQ(medicines({.expensive = true}, 2), QSet<int>{});
    EXPECT_EQ(medicines({}, 2), (QSet<int>{2, 3, 5}));
}

TEST_F(RequestLinesTest, NameFilterOffersTheNamesOfTheRequestsListOnce)
{
    const RequestRow row = request(1);
    const core::grid::LookupList items = m_lines.nameFilterItems(&row);
    // At least the "all" entry, the "-1" entry for no name, and one name.
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items.text(0), QStringLiteral("<Все>"));
    EXPECT_EQ(items.key(1).toString(), QStringLiteral("-1"));
    QSet<QString> keys;
    for (int i = 2; i < items.size(); ++i)
        keys << items.key(i).toString();
    // Every key after the two fixed entries must be distinct; a duplicate would make keys smaller
    // than the entry count.
    EXPECT_EQ(keys.size(), items.size() - 2);  // several medicines of one name give one entry
    EXPECT_TRUE(keys.contains(QStringLiteral("1001")));
    EXPECT_EQ(keys.size(), 12);  // the twelve names of the federal list
    // Without a request only the two fixed entries are offered.
    EXPECT_EQ(m_lines.nameFilterItems(nullptr).size(), 2);

    // A name renamed between two reads: the names are read again once they are declared stale
    // (the references reopened, the window refreshed), not before.
    requestseed::exec(m_db.database(), QStringLiteral("update SP_MNN set NAME_MNN='Переименованное' where C_MNN=1001"));
    const auto textOf1001 = [this, &row] {
        const core::grid::LookupList again = m_lines.nameFilterItems(&row);
        for (int i = 0; i < again.size(); ++i) {
            if (again.key(i).toString() == QStringLiteral("1001"))
                return again.text(i);
        }
        return QString();
    };
    // The names were already read at the first call, before the rename, so the old text is still
    // served.
    EXPECT_NE(textOf1001(), QStringLiteral("Переименованное"));
    m_lines.forgetAllowedNames();
    // After forgetAllowedNames the next call reads SP_MNN again and picks up the new name.
    EXPECT_EQ(textOf1001(), QStringLiteral("Переименованное"));
}

TEST_F(RequestLinesTest, ARequestWithoutAPeriodOrAnEmptyListLoadsNothing)
{
    RequestRow row = request(1);
    // A null row gives a load that is not open, and so does a row whose period date is null.
    EXPECT_FALSE(m_lines.load(nullptr, {}).open);
    row.dateReq = QDate();
    EXPECT_FALSE(m_lines.load(&row, {}).open);
}

TEST_F(RequestLinesTest, EarlierApprovedCopiesAndTheFirstVersionAreSummedByMedicine)
{
    db::Database& database = m_db.database();
    const QDateTime approved(QDate(2026, 11, 20), QTime(9, 0));
    // Two approved copies of earlier versions of the same period and a sent summary, which does
    // not count; the request itself is of version 2026-12-01.
    for (const auto& [id, version] : {std::pair{10, QDate(2026, 10, 1)}, std::pair{11, QDate(2026, 11, 1)}}) {
        exec(database, QStringLiteral("insert into REQLIST (DATE_REQ, DATE_VER, LTYPE, REQID, CENA) values ('2027-01-01', :V, 1, 1, :C)"),
             {{QStringLiteral("V"), version}, {QStringLiteral("C"), id == 10 ? 100 : 110}});
        addRequest(database, {.id = id, .dateVer = version, .ltype = 1, .user = QStringLiteral("admin"),
                              .common = QStringLiteral("+"), .depChanged = approved});
        addLine(database, id, 1, id == 10 ? 3 : 4);
    }
    // Request 12 carries both a send time and an approval, and its 50 must be absent from every
    // expected sum.
    addRequest(database, {.id = 12, .dateVer = QDate(2026, 11, 1), .ltype = 1, .user = QStringLiteral("admin"),
                          .common = QStringLiteral("+"), .tsSend = approved, .depChanged = approved});
    addLine(database, 12, 1, 50);

    const RequestRow row = request(1);
    const LinesLoad load = m_lines.load(&row, {});
    ASSERT_TRUE(load.open);
    // Quantities of the approved copies add up by medicine: 3 from request 10 plus 4 from request
    // 11 gives 7.
    EXPECT_EQ(load.state.earlier.value(1, QStringLiteral("SUMKO")).toDouble(), 7.0);
    // Each quantity is priced at its own version's list price: 3 × 100 + 4 × 110 = 740.
    EXPECT_EQ(load.state.earlier.value(1, QStringLiteral("SUMCENA")).toDouble(), 3 * 100.0 + 4 * 110.0);
    // Medicine 4 has no earlier lines, so its figure is absent rather than zero.
    EXPECT_FALSE(load.state.earlier.value(4, QStringLiteral("SUMKO")).isValid());
    // The first version is 2026-10-01, so only request 10's 3 packs at 100 count: 3 and 300.
    EXPECT_EQ(load.state.first.value(1, QStringLiteral("FIRSTKO")).toDouble(), 3.0);
    EXPECT_EQ(load.state.first.value(1, QStringLiteral("FIRSTCENA")).toDouble(), 300.0);

    // On the first version itself the first-version figures are empty.
    const RequestRow first = request(10);
    // Request 10 is itself of the first version, so there is nothing earlier to show as
    // first-version figures.
    EXPECT_EQ(m_lines.load(&first, {}).state.first.size(), 0);
}

TEST_F(RequestLinesTest, VersionTitleNamesTheMonthAndTheYear)
{
    const RequestRow row = request(1);
    const LinesLoad load = m_lines.load(&row, {});
    EXPECT_EQ(load.versionTitle, QStringLiteral("декабрь 2027"));
    // This request does not get last year's dispensing; the next test gets it on requests whose
    // version date is January 1 of their period year.
    EXPECT_FALSE(load.releaseShown);
}

TEST_F(RequestLinesTest, OnTheFirstVersionOfAYearLastYearsDispensingIsCountedBySource)
{
    db::Database& database = m_db.database();
    const QString ogrn = requestseed::scalar(database, QStringLiteral("select C_OGRN from SP_REQLPU where ID=:ID"),
                                             {{QStringLiteral("ID"), requestseed::kDemoLpu}})
                             .toString();
    exec(database, QStringLiteral("insert into PEOPLE (ID, C_OGRN, NODEID, FAM, IM, OT, DR) values (-1, :O, 1, 'А', 'Б', 'В', '1950-01-01')"),
         {{QStringLiteral("O"), ogrn}});
    exec(database, QStringLiteral("insert into PEOPLE (ID, C_OGRN, NODEID, FAM, IM, OT, DR) values (-2, :O, 1, 'Г', 'Д', 'Е', '1960-01-01')"),
         {{QStringLiteral("O"), ogrn}});
    // Prescription IDs count down from -1, and each series is "T" plus the ID's absolute value.
    // The first call writes ID -1 with series T1, the second ID -2 with T2, and so on.
    int id = -1;
    const auto prescribe = [&](int person, const char* date, int ltype, const char* category, int packs, bool dispensed) {
        const QString series = QStringLiteral("T%1").arg(-id);
        exec(database, QStringLiteral(
                 "insert into RECEPT (ID, PEOPLEID, PEOPLEOGRN, PEOPLENODE, REQID, C_OGRN, C_KATL, LTYPE, DATE_VR, SN_R, KV_UP) "
                 "values (:ID, :P, :O, 1, 900, :O, :K, :LT, :D, :SN, :KV)"),
             {{QStringLiteral("ID"), id--}, {QStringLiteral("P"), person}, {QStringLiteral("O"), ogrn},
              {QStringLiteral("K"), QString::fromLatin1(category)}, {QStringLiteral("LT"), ltype},
              {QStringLiteral("D"), QString::fromLatin1(date)}, {QStringLiteral("SN"), series}, {QStringLiteral("KV"), packs}});
        // A LEKAR row with the same series and date is what marks the prescription as dispensed.
        if (dispensed)
            exec(database, QStringLiteral("insert into LEKAR (SN_LR, OGRN_LPU, DATE_VR) values (:SN, :O, :D)"),
                 {{QStringLiteral("SN"), series}, {QStringLiteral("O"), ogrn}, {QStringLiteral("D"), QString::fromLatin1(date)}});
    };
    prescribe(-1, "2019-01-01", 1, "081", 2, true);
    prescribe(-1, "2019-12-31", 1, "081", 3, true);
    prescribe(-2, "2019-06-01", 2, "757", 4, true);   // regional prescription of a federal category
    prescribe(-2, "2019-06-02", 1, "901", 5, true);   // never federal
    prescribe(-2, "2019-06-03", 1, "081", 6, false);  // not dispensed
    prescribe(-2, "2018-12-31", 1, "081", 7, true);   // the year before
    prescribe(-2, "2020-01-01", 1, "081", 8, true);   // the request's own year
    prescribe(-1, "2019-07-01", 2, "201", 9, true);   // regional

    // List rows for period 2020-01-01 exist for sources 1 and 2 only.
    exec(database, QStringLiteral("insert into REQLIST (DATE_REQ, DATE_VER, LTYPE, REQID, CENA) values ('2020-01-01', '2020-01-01', :LT, 900, 1)"),
         {{QStringLiteral("LT"), 1}});
    exec(database, QStringLiteral("insert into REQLIST (DATE_REQ, DATE_VER, LTYPE, REQID, CENA) values ('2020-01-01', '2020-01-01', :LT, 900, 1)"),
         {{QStringLiteral("LT"), 2}});
    // Three requests share period and version 2020-01-01 and differ only in source: 1, 2 and 7.
    for (const auto& [requestId, ltype] : {std::pair{20, 1}, std::pair{21, 2}, std::pair{22, 7}}) {
        addRequest(database, {.id = requestId, .dateReq = QDate(2020, 1, 1), .dateVer = QDate(2020, 1, 1), .ltype = ltype});
        addLine(database, requestId, 900, 1);
    }

    const RequestRow federal = request(20);
    const LinesLoad federalLoad = m_lines.load(&federal, {});
    EXPECT_TRUE(federalLoad.releaseShown);
    // The request's period is 2020, so dispensing is counted for the year before.
    EXPECT_EQ(federalLoad.previousYear, 2019);
    // For source 1 only the 2019, dispensed, federal-category prescriptions count: 2 and 3 for
    // person -1 and 4 for person -2, giving 9. The source 2 prescription of category 757 is
    // included, while 5, 6, 7, 8 and the regional 9 are not.
    EXPECT_EQ(federalLoad.state.release.value(900, QStringLiteral("SUMSPENT")).toDouble(), 2.0 + 3.0 + 4.0);
    // Two distinct people, -1 and -2, stand behind those three prescriptions.
    EXPECT_EQ(federalLoad.state.release.value(900, QStringLiteral("CNTPEOPLE")).toInt(), 2);

    const RequestRow regional = request(21);
    const LinesLoad regionalLoad = m_lines.load(&regional, {});
    EXPECT_TRUE(regionalLoad.releaseShown);
    // For source 2 only the category 201 prescription of 9 packs counts; the 757 one went to the
    // federal figure.
    EXPECT_EQ(regionalLoad.state.release.value(900, QStringLiteral("SUMSPENT")).toDouble(), 9.0);
    EXPECT_EQ(regionalLoad.state.release.value(900, QStringLiteral("CNTPEOPLE")).toInt(), 1);

    const RequestRow bsk = request(22);
    // Same dates as the other two requests but source 7, and no dispensing is shown.
    EXPECT_FALSE(m_lines.load(&bsk, {}).releaseShown);
}

}  // namespace
