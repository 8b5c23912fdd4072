/*
 * Lists the working days counted from a fixed first day. A date is working when it falls Monday to
 * Friday and is not one of the fixed holidays.
 */
#include "SimulatedYear.h"

namespace simulate {

namespace {

bool isPublicHoliday(const QDate& date)
{
    struct MonthDay {
        int month;
        int day;
    };
    constexpr MonthDay kHolidays[] = {{2, 23}, {3, 8}, {5, 1}, {5, 9}, {6, 12}, {11, 4}};
    // The first eight days of January are tested as a range instead of being listed in the table.
    if (date.month() == 1 && date.day() <= 8)
        return true;
    for (const MonthDay& holiday : kHolidays)
        if (date.month() == holiday.month && date.day() == holiday.day)
            return true;
    return false;
}

}  // namespace

SimulatedYear::SimulatedYear(const QDate& firstDay) : m_firstDay(firstDay) {}

bool SimulatedYear::isWorkingDay(const QDate& date)
{
    // QDate numbers Monday as 1 and Sunday as 7, so 5 or less keeps Monday to Friday.
    return date.dayOfWeek() <= 5 && !isPublicHoliday(date);
}

QList<QDate> SimulatedYear::workingDays(int count) const
{
    QList<QDate> days;
    // The loop stops once count days are found; a count of zero or less returns an empty list.
    for (QDate date = m_firstDay; days.size() < count; date = date.addDays(1))
        if (isWorkingDay(date))
            days << date;
    return days;
}

QList<QDate> SimulatedYear::wholeYear() const
{
    QList<QDate> days;
    // The end is exclusive: a year starting 2024-03-01 runs through 2025-02-28.
    const QDate end = m_firstDay.addYears(1);
    for (QDate date = m_firstDay; date < end; date = date.addDays(1))
        if (isWorkingDay(date))
            days << date;
    return days;
}

}  // namespace simulate
