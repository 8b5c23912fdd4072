/*
 * Checks the simulated calendar. A parameterised table of dates, each marked working or not,
 * covers weekends and public holidays. A second test then checks a run of working days counted
 * from a start, the whole year's list, and a start that falls on a day off.
 */
#include "SimulatedYear.h"

#include <gtest/gtest.h>

namespace {

struct DayCase {
    const char* date;
    bool working;
};

class WorkingDayTest : public ::testing::TestWithParam<DayCase> {};

TEST_P(WorkingDayTest, WeekdaysWorkExceptOnPublicHolidays)
{
    // Dates are written in ISO form and parsed with Qt::ISODate.
    const QDate date = QDate::fromString(QString::fromLatin1(GetParam().date), Qt::ISODate);
    EXPECT_EQ(simulate::SimulatedYear::isWorkingDay(date), GetParam().working) << GetParam().date;
}

INSTANTIATE_TEST_SUITE_P(Calendar, WorkingDayTest,
                         ::testing::Values(DayCase{"2027-01-04", false},  // Monday of the New Year holidays
                                           DayCase{"2027-01-08", false}, DayCase{"2027-01-11", true},
                                           DayCase{"2027-01-16", false},  // Saturday
                                           DayCase{"2027-02-23", false}, DayCase{"2027-02-24", true},
                                           DayCase{"2027-03-08", false}, DayCase{"2027-05-10", true},
                                           DayCase{"2027-06-11", true}, DayCase{"2027-11-04", false},
                                           DayCase{"2028-05-01", false}, DayCase{"2028-05-09", false}));

TEST(SimulatedYearTest, AMonthOfWorkingDaysAndAWholeYear)
{
    const simulate::SimulatedYear year(QDate(2027, 1, 11));
    // Only weekends separate these 21 days: four full working weeks plus one more Monday.
    const QList<QDate> month = year.workingDays(21);
    ASSERT_EQ(month.size(), 21);
    EXPECT_EQ(month.first(), QDate(2027, 1, 11));
    EXPECT_EQ(month.last(), QDate(2027, 2, 8));

    const QList<QDate> whole = year.wholeYear();
    // The year from its start holds 253 working days, the last on the day before the start's
    // anniversary.
    EXPECT_EQ(whole.size(), 253);
    EXPECT_EQ(whole.last(), QDate(2028, 1, 10));
    // Nothing of the year is lost to a start on a day off.
    EXPECT_EQ(simulate::SimulatedYear(QDate(2027, 1, 9)).workingDays(1).first(), QDate(2027, 1, 11));
}

}  // namespace
