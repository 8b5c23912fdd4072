#pragma once

#include "DepartmentCalendarDesk.h"
#include "DepartmentCalendarDice.h"
#include "DepartmentCalendarOperator.h"
#include "PublishState.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace simulate {

// The regional Department through a simulated year, acting on the stand-in's state file while
// the stand-in serves the workstations.
//
// Request periods: the demand of a year (period start 1 January) is collected in monthly
// versions of the allowed list (version date: the first of the month). From January to
// September the current year's demand is corrected; in October and November the next year's
// campaign runs beside it; in December only the next year's is open. On the first working day
// of a month every source gets the month's version (a new list: prices moved, now and then a
// medicine added or dropped) and the previous versions close. So a doctor always has an actual
// period to work in, and a request made last month stops being editable. Between period starts
// the Department now and then revises a source's actual lists (prices, now and then a medicine
// more), so the workstations' morning reference update has real work.
//
// Every decision is rolled from the seed and what it is about, so the same seed decides the
// same requests the same way.
class DepartmentCalendar {
public:
    DepartmentCalendar(QString departmentExe, QString statePath, quint64 seed, QDate firstDay);
    DepartmentCalendar(const DepartmentCalendar&) = delete;
    DepartmentCalendar& operator=(const DepartmentCalendar&) = delete;

    void morning(int day, const QDate& date);  // period starts: references, actual dates, allowed lists
    void evening(int day, const QDate& date);  // decisions on received requests, approvals, SendWREG switches
    QStringList takeEvents();                  // what it did, for the report and replays

    // The actual periods of a source on a date, as the calendar opens them.
    static QList<PublishPeriodKey> actualPeriodsOn(int ltype, const QDate& date);

private:
    PublishState& published();
    void startPeriods(const QDate& date);
    void openVersion(const PublishPeriodKey& key);
    void addMedicine(QList<PublishListItem>& items, const QString& subject);
    void reviseLists(int day, const QDate& date);
    void publish(int day, const QDate& date);
    void setNightSwitches(int day, const QDate& date);
    void note(const QDate& date, const QString& text);

    DepartmentCalendarOperator m_department;
    DepartmentCalendarDice m_dice;
    DepartmentCalendarDesk m_desk;
    QDate m_firstDay;
    std::optional<PublishState> m_published;
    int m_periodMonth = -1;  // year * 12 + month of the last period start
    bool m_nightSwitched = false;
    QStringList m_events;
};

}  // namespace simulate
