#pragma once

#include <QDate>

namespace beneficiaries {

// The length of the period from `start` to `end` in months, as the loads divide packages by it:
// whole years and months by the calendar (a day of month of `end` smaller than that of `start`
// borrows a month, whose days are those of `start`'s month), then a quarter of a month for 2 to
// 6 remaining days, a half for 7 to 14, three quarters for 15 to 20 and a whole month for 21 or
// more. 0 for a period of less than two days, and for an end before the start.
double periodMonths(const QDate& start, const QDate& end);

}  // namespace beneficiaries
