/*
 * Measures a period in months for dividing packages: calendar years and months, plus a fraction
 * for the days left over.
 */
#include "register/PeriodMonths.h"

namespace beneficiaries {
namespace {

double daysAsMonths(int days)
{
    if (days >= 21)
        return 1.0;
    if (days >= 15)
        return 0.75;
    if (days >= 7)
        return 0.5;
    if (days >= 2)
        return 0.25;
    return 0.0;
}

}  // namespace

double periodMonths(const QDate& start, const QDate& end)
{
    if (!start.isValid() || !end.isValid() || end < start)
        return 0.0;
    int years = end.year() - start.year();
    int months = end.month() - start.month();
    int days = end.day() - start.day();
    // For 31 Jan to 15 Mar: days is -16, borrowing January's 31 days gives 15, and months drops
    // from 2 to 1, so the result is 1 + 0.75 = 1.75.
    if (days < 0) {
        days += start.daysInMonth();
        --months;
    }
    if (months < 0) {
        months += 12;
        --years;
    }
    return 12.0 * years + months + daysAsMonths(days);
}

}  // namespace beneficiaries
