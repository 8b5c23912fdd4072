#include "core/Clock.h"

#include <atomic>

namespace core {

namespace {

// Julian day of the set day; 0 while the machine's date applies.
std::atomic<qint64> g_setDay{0};

}  // namespace

QDate today()
{
    const qint64 day = g_setDay.load();
    return day == 0 ? QDate::currentDate() : QDate::fromJulianDay(day);
}

QDateTime now()
{
    const QDateTime machine = QDateTime::currentDateTime();
    const qint64 day = g_setDay.load();
    return day == 0 ? machine : QDateTime(QDate::fromJulianDay(day), machine.time());
}

void setToday(const QDate& day)
{
    g_setDay.store(day.isValid() ? day.toJulianDay() : 0);
}

}  // namespace core
