#pragma once

#include <QString>

namespace reports {

// The reporting period of the declaration reports, from a first to a last month.
struct DeclarationPeriod {
    int month1 = 1;
    int year1 = 2007;
    int month2 = 1;
    int year2 = 2007;

    bool isSingleMonth() const { return month1 == month2 && year1 == year2; }
    // Refuses a period whose first month comes after its last: "Первый отчетный период не должен
    // быть больше второго!".
    void check() const;
    // "за январь 2027 г." for one month, "с января 2026 г. по март 2027 г." for several.
    QString text() const;
};

// "январь".."декабрь" and "января".."декабря"; month 1..12.
QString monthNominative(int month);
QString monthGenitive(int month);

}  // namespace reports
