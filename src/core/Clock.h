#pragma once

#include <QDate>
#include <QDateTime>

namespace core {

// The program's "today". Every rule that compares with the current date (request periods, the
// 14-day scheme rule, the annual demand rule, the moment of the last reference load) reads it
// here. It is the machine's date unless a test or the simulation has set another day; the time
// of day always stays the machine's, so durations and log lines stay real.
QDate today();
QDateTime now();

// Sets the day `today()` answers with; an invalid date returns to the machine's date. Only tests
// and the simulation call it.
void setToday(const QDate& day);

}  // namespace core
