#pragma once

#include <QDate>
#include <QList>

namespace simulate {

// The working days of the simulated institution: Monday to Friday, without the public holidays
// on which nobody works (the New Year holidays of January 1 to 8, February 23, March 8, May 1,
// May 9, June 12, November 4). Carried-over days off are not modelled: the same weekdays every
// year keep a run's dates predictable from its first day alone.
class SimulatedYear {
public:
    explicit SimulatedYear(const QDate& firstDay);

    static bool isWorkingDay(const QDate& date);

    // The first `count` working days on or after the first day.
    QList<QDate> workingDays(int count) const;
    // Every working day of the year that begins on the first day.
    QList<QDate> wholeYear() const;

private:
    QDate m_firstDay;
};

}  // namespace simulate
