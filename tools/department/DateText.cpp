/*
 * Produces and checks the service's date and moment texts, testing fixed positions for digits and
 * separators before reading any number.
 */
#include "DateText.h"

#include <cstdio>
#include <ctime>

namespace department::datetext {

namespace {

bool digitsAt(const std::string& text, size_t from, size_t count)
{
    for (size_t i = from; i < from + count; ++i)
        if (i >= text.size() || text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

int numberAt(const std::string& text, size_t from, size_t count)
{
    return std::stoi(text.substr(from, count));
}

bool isLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

} // namespace

std::string now()
{
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's struct rather than a shared static one.
    localtime_r(&t, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &local);
    return buffer;
}

bool isDate(const std::string& text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !digitsAt(text, 0, 4)
        || !digitsAt(text, 5, 2) || !digitsAt(text, 8, 2))
        return false;
    // digitsAt has already proven these characters are digits, so stoi cannot throw here.
    const int year = numberAt(text, 0, 4);
    const int month = numberAt(text, 5, 2);
    const int day = numberAt(text, 8, 2);
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    // February gains a day only in leap years: 2024-02-29 passes, but 2100-02-29 fails because
    // 2100 divides by 100 and not by 400.
    return day <= kDays[month - 1] + (month == 2 && isLeap(year) ? 1 : 0);
}

bool isDateTime(const std::string& text)
{
    // The && chain stops at the first failure, so numbers are read only after their digits are
    // checked; hours run 00 to 23.
    return text.size() == 19 && isDate(text.substr(0, 10)) && text[10] == 'T' && digitsAt(text, 11, 2)
           && text[13] == ':' && digitsAt(text, 14, 2) && text[16] == ':' && digitsAt(text, 17, 2)
           && numberAt(text, 11, 2) < 24 && numberAt(text, 14, 2) < 60 && numberAt(text, 17, 2) < 60;
}

} // namespace department::datetext
