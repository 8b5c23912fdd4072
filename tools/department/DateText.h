#pragma once

#include <string>

namespace department::datetext {

// The service writes moments as year-month-day, the letter T, hours:minutes:seconds, in the
// Department's local time, and dates as year-month-day.
std::string now();
bool isDate(const std::string& text);
bool isDateTime(const std::string& text);

} // namespace department::datetext
