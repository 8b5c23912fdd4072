/*
 * Gives month names in the nominative and genitive for the period texts and checks that a period
 * runs forward. To do so, months are compared as year*100+month.
 */
#include "reports/declarations/DeclarationPeriod.h"

#include "core/AppError.h"

#include <QStringList>

namespace reports {
namespace {

const QStringList& nominative()
{
    static const QStringList names{
        QStringLiteral("январь"), QStringLiteral("февраль"), QStringLiteral("март"),    QStringLiteral("апрель"),
        QStringLiteral("май"),    QStringLiteral("июнь"),    QStringLiteral("июль"),    QStringLiteral("август"),
        QStringLiteral("сентябрь"), QStringLiteral("октябрь"), QStringLiteral("ноябрь"), QStringLiteral("декабрь")};
    return names;
}

const QStringList& genitive()
{
    static const QStringList names{
        QStringLiteral("января"), QStringLiteral("февраля"), QStringLiteral("марта"),    QStringLiteral("апреля"),
        QStringLiteral("мая"),    QStringLiteral("июня"),    QStringLiteral("июля"),     QStringLiteral("августа"),
        QStringLiteral("сентября"), QStringLiteral("октября"), QStringLiteral("ноября"), QStringLiteral("декабря")};
    return names;
}

}  // namespace

QString monthNominative(int month)
{
    // QStringList::value returns an empty string for a month outside 1..12 instead of failing.
    return nominative().value(month - 1);
}

QString monthGenitive(int month)
{
    return genitive().value(month - 1);
}

void DeclarationPeriod::check() const
{
    // Compared as yyyymm: December 2026 to January 2027 gives 202701 against 202612 and passes,
    // and an equal first and last month passes too.
    if (year2 * 100 + month2 < year1 * 100 + month1)
        throw core::AppError(QStringLiteral("Первый отчетный период не должен быть больше второго!"));
}

QString DeclarationPeriod::text() const
{
    if (isSingleMonth())
        return QStringLiteral("за %1 %2 г.").arg(monthNominative(month1)).arg(year1);
    // The first month follows "с" and so takes the genitive, while the last keeps the nominative.
    return QStringLiteral("с %1 %2 г. по %3 %4 г.").arg(monthGenitive(month1)).arg(year1).arg(monthNominative(month2)).arg(year2);
}

}  // namespace reports
