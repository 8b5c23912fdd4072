// The request list statement with the role and source filter, and the version label read from
// the allowed lists, against the demo institution.

#include "core/RunState.h"
#include "core/grid/GridQuery.h"
#include "requests/RequestListQuery.h"
#include "requests/RequestNames.h"
#include "requests/RequestRow.h"
#include "support/QStringPrinter.h"
#include "support/RequestSeed.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace requests;
using requestseed::addRequest;

namespace {

class RequestListTest : public ::testing::Test {
protected:
    // Requests 1 and 2 belong to vrach in sources 1 and 2; 3 is an admin summary of the old
    // period; 4 belongs to zavotd in source 7; 5 belongs to vrach but to a second institution.
    RequestListTest()
    {
        db::Database& database = m_db.database();
        // The second institution exists only so that request 5 can sit outside the demo
        // institution.
        requestseed::exec(database, QStringLiteral("insert into SP_REQLPU (ID, C_OGRN, NAME) values ('0202002', '1', 'Другая')"));
        addRequest(database, {.id = 1, .ltype = 1, .user = QStringLiteral("vrach")});
        addRequest(database, {.id = 2, .ltype = 2, .user = QStringLiteral("vrach")});
        addRequest(database, {.id = 3, .dateReq = requestseed::kOldPeriod, .dateVer = requestseed::kOldVersion,
                              .ltype = 1, .user = QStringLiteral("admin"), .common = QStringLiteral("+")});
        addRequest(database, {.id = 4, .ltype = 7, .user = QStringLiteral("zavotd")});
        addRequest(database, {.id = 5, .ltype = 1, .user = QStringLiteral("vrach"), .lpu = QStringLiteral("0202002")});
    }

    // Builds the same run state that logging in would produce, with the department read from the
    // user's SP_USER row.
    core::RunState user(const char* name, const char* role)
    {
        core::RunState state;
        state.userName = QString::fromLatin1(name);
        state.role = QString::fromLatin1(role);
        state.institutionId = requestseed::kDemoLpu;
        state.departmentId = requestseed::scalar(m_db.database(), QStringLiteral("select PODRID from SP_USER where NAME=:N"),
                                                      {{QStringLiteral("N"), state.userName}})
                                      .toString();
        return state;
    }

    // Places the filter line built for this user and source into the list statement at
    // kRequestFilterLine, binds its values, and returns the IDs in the statement's own order.
    QList<qint64> listed(const core::RunState& state, const QString& source)
    {
        core::grid::GridQuery query(m_db.database(), requestListSql());
        const RequestFilter filter = buildRequestFilter(state, source);
        query.setLine(kRequestFilterLine, filter.line);
        for (const auto& [name, value] : filter.bindings)
            query.bind(name, value);
        const db::Dataset rows = query.open();
        QList<qint64> ids;
        for (int row = 0; row < rows.rowCount(); ++row)
            ids << rows.value(row, QStringLiteral("ID")).toLongLong();
        return ids;
    }

    testsupport::TestDatabase m_db{testsupport::TestDatabase::Kind::Demo};
};

TEST_F(RequestListTest, ADoctorSeesTheirOwnRequestsOfTheirInstitution)
{
    const core::RunState doctor = user("vrach", "v");
    // Source "0" means every source, so only the institution and the user limit the rows. Request
    // 5 is vrach's too, but it is dropped by LPU.
    EXPECT_EQ(listed(doctor, QStringLiteral("0")), (QList<qint64>{1, 2}));
    EXPECT_EQ(listed(doctor, QStringLiteral("1")), (QList<qint64>{1}));
    EXPECT_EQ(listed(doctor, QStringLiteral("7")), (QList<qint64>{}));
    // The source condition is appended only when a specific source is chosen.
    EXPECT_EQ(buildRequestFilter(doctor, QStringLiteral("1")).line,
              QStringLiteral("where Request.userid=:USERID and REQUEST.LPU=:LPU and Request.LTYPE=:LTYPE"));
}

TEST_F(RequestListTest, AHeadOfDepartmentSeesTheDepartmentsRequests)
{
    const core::RunState head = user("zavotd", "b");
    // Request 3 is not zavotd's own, yet it is listed, so this role is limited by department
    // rather than by user.
    EXPECT_EQ(listed(head, QStringLiteral("0")), (QList<qint64>{4, 3}));  // newest period first
    EXPECT_EQ(listed(head, QStringLiteral("7")), (QList<qint64>{4}));
    core::RunState withoutDepartment = head;
    withoutDepartment.departmentId.clear();
    // Clearing the department leaves nothing to match rather than widening the list.
    EXPECT_EQ(listed(withoutDepartment, QStringLiteral("0")), (QList<qint64>{}));
}

TEST_F(RequestListTest, TheAdministratorSeesTheWholeInstitutionOrderedByPeriodVersionSourceAndUser)
{
    const core::RunState admin = user("admin", "a");
    // Within the same period the order follows source (1, 2, 7), and the old-period request 3
    // comes last. Request 5 of the other institution never appears.
    EXPECT_EQ(listed(admin, QStringLiteral("0")), (QList<qint64>{1, 2, 4, 3}));
    EXPECT_EQ(listed(admin, QStringLiteral("2")), (QList<qint64>{2}));
    // With every source chosen, the administrator's filter keeps only the institution condition.
    EXPECT_EQ(buildRequestFilter(admin, QStringLiteral("0")).line, QStringLiteral("where REQUEST.LPU=:LPU"));
}

TEST_F(RequestListTest, AUserWithoutAnInstitutionSeesNothing)
{
    core::RunState admin = user("admin", "a");
    admin.institutionId.clear();
    EXPECT_EQ(listed(admin, QStringLiteral("0")), (QList<qint64>{}));
}

TEST_F(RequestListTest, RowsCarryTheDepartmentTheRejectionTextAndTheFileMark)
{
    db::Database& database = m_db.database();
    // Request 3 was sent on the 1st and rejected on the 3rd, so its rejection came after sending.
    requestseed::exec(database, QStringLiteral("update REQUEST set TS_SEND='2026-02-01 10:00', REJECTDATE='2026-02-03 12:00' "
                                               "where ID=3"));
    // Writes a file row for the old period and version, source 1, of the demo institution, with
    // the given type, reject mark and raw bytes as text.
    const auto addFile = [&](int id, int ftype, const char* reject, const QByteArray& text) {
        requestseed::exec(database, QStringLiteral(
                              "insert into REQFILES (ID, DATE_REQ, DATE_VER, LTYPE, LPU_ID, FTYPE, REJECT, TEXT) "
                              "values (:ID, '2026-01-01', '2025-12-01', 1, :LPU, :F, :R, :T)"),
                          {{QStringLiteral("ID"), id}, {QStringLiteral("LPU"), requestseed::kDemoLpu},
                           {QStringLiteral("F"), ftype}, {QStringLiteral("R"), QString::fromLatin1(reject)},
                           {QStringLiteral("T"), text}});
    };
    addFile(10, 1, "+", QByteArray("\xCD\xE5\xF2 \xEE\xE1\xEE\xF1\xED\xEE\xE2\xE0\xED\xE8\xFF"));  // "Нет обоснования"
    addFile(11, 1, "+", QByteArray("\xCF\xEE\xE7\xE4\xED\xE5\xE5"));  // "Позднее": the newest wins
    // A type 0 file without the reject mark contributes no rejection text but still counts as a
    // file.
    addFile(12, 0, "-", QByteArray("PK"));

    const core::RunState admin = user("admin", "a");
    core::grid::GridQuery query(database, requestListSql());
    // Source "1" leaves requests 1 and 3; request 3 is second because of its older period.
    const RequestFilter filter = buildRequestFilter(admin, QStringLiteral("1"));
    query.setLine(kRequestFilterLine, filter.line);
    for (const auto& [name, value] : filter.bindings)
        query.bind(name, value);
    const db::Dataset rows = query.open();
    ASSERT_EQ(rows.rowCount(), 2);
    const RequestRow summary = RequestRow::from(rows, 1);
    EXPECT_EQ(summary.id, 3);
    EXPECT_TRUE(summary.isRejectedAfterSending());
    // Of the two rejection files, the one with the higher ID supplies the text.
    EXPECT_EQ(summary.rejectText, QStringLiteral("Позднее"));
    EXPECT_TRUE(summary.hasFiles);
    EXPECT_EQ(rows.value(1, QStringLiteral("PODR")).toString(), QStringLiteral("Терапевтическое отделение"));
    const RequestRow department = RequestRow::from(rows, 0);
    EXPECT_FALSE(department.hasFiles);  // files belong to summaries
    // The source comes back as text, not as a number.
    EXPECT_EQ(department.ltype, QStringLiteral("1"));
}

TEST_F(RequestListTest, VersionLabelCountsTheVersionsOfTheMonthInTheAllowedLists)
{
    db::Database& database = m_db.database();
    // Two more source 1 versions are added in December 2026 for period 2027-01-01, after the first
    // of the month.
    for (const char* version : {"2026-12-10", "2026-12-20"})
        requestseed::exec(database, QStringLiteral(
                              "insert into REQLIST (DATE_REQ, DATE_VER, LTYPE, REQID, CENA) values ('2027-01-01', :V, 1, 1, 10)"),
                          {{QStringLiteral("V"), QString::fromLatin1(version)}});
    const QDate period(2027, 1, 1);
    // Versions of a month are numbered by date. The 1st stands alone as the month name, the 10th
    // is "2", and the 20th is "3".
    EXPECT_EQ(versionLabel(database, period, QDate(2026, 12, 1), QStringLiteral("1")), QStringLiteral("декабрь"));
    EXPECT_EQ(versionLabel(database, period, QDate(2026, 12, 10), QStringLiteral("1")), QStringLiteral("декабрь 2"));
    EXPECT_EQ(versionLabel(database, period, QDate(2026, 12, 20), QStringLiteral("1")), QStringLiteral("декабрь 3"));
    // Another source has one version in that month.
    EXPECT_EQ(versionLabel(database, period, QDate(2026, 12, 1), QStringLiteral("2")), QStringLiteral("декабрь"));
    // A date that is not one of the month's versions gives an empty label.
    EXPECT_EQ(versionLabel(database, period, QDate(2026, 12, 15), QStringLiteral("1")), QString());
}

}  // namespace
