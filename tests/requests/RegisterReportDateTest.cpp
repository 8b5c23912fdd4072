/*
 * Checks how registerReportTime picks the moment a request stands for, against one fixed now. Each
 * case sets four RequestRow fields. A period in the year of now gives now. A past period gives the
 * approval time, or else the sending time, or else the version date at midnight. A future period
 * gives its start, and a version later than now gives that version.
 */
#include "requests/RegisterReportDate.h"
#include "requests/RequestRow.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace {

// "Now" of every case: a day in the middle of 2026.
const QDateTime kNow(QDate(2026, 6, 15), QTime(10, 30));

struct DateCase {
    const char* name;
    QDate periodStart;
    QDate version;
    QDateTime approved;
    QDateTime sent;
    QDateTime expected;
};

class RegisterReportDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(RegisterReportDateTest, ChoosesTheDateTheRequestStandsFor)
{
    const DateCase& c = GetParam();
    requests::RequestRow request;
    request.dateReq = c.periodStart;
    request.dateVer = c.version;
    request.depChanged = c.approved;
    request.tsSend = c.sent;
    // Each case sets only these four fields; the rest of the row keeps its defaults.
    EXPECT_EQ(requests::registerReportTime(request, kNow), c.expected);
}

const QDateTime kApproved(QDate(2025, 3, 2), QTime(9, 0));
const QDateTime kSent(QDate(2025, 2, 1), QTime(8, 0));

INSTANTIATE_TEST_SUITE_P(
    Cases, RegisterReportDateTest,
    ::testing::Values(
        DateCase{"CurrentYearIsNow", QDate(2026, 1, 1), QDate(2025, 12, 1), kApproved, kSent, kNow},
        DateCase{"PastYearApprovedIsTheApproval", QDate(2025, 1, 1), QDate(2024, 12, 1), kApproved, kSent, kApproved},
        DateCase{"PastYearSentIsTheSending", QDate(2025, 1, 1), QDate(2024, 12, 1), {}, kSent, kSent},
        DateCase{"PastYearUnsentIsTheVersion", QDate(2025, 1, 1), QDate(2024, 12, 1), {}, {},
                 QDateTime(QDate(2024, 12, 1), QTime(0, 0))},
        DateCase{"FuturePeriodIsItsStart", QDate(2027, 1, 1), QDate(2026, 12, 1), {}, {},
                 QDateTime(QDate(2027, 1, 1), QTime(0, 0))},
        DateCase{"FutureVersionIsTheVersion", QDate(2026, 1, 1), QDate(2026, 7, 1), {}, {},
                 QDateTime(QDate(2026, 7, 1), QTime(0, 0))}),
    testsupport::CaseName());

}  // namespace
