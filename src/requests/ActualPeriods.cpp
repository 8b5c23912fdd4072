/*
 * Turns a financing source's two stored settings into lists of period starts and version dates,
 * and says whether a given date is one of their entries. It also writes and reads dates in the ISO
 * form the settings use, and writes the short form shown to users.
 */
#include "requests/ActualPeriods.h"

#include "core/FinanceSources.h"
#include "core/SettingsList.h"

namespace requests {
namespace {

QStringList entries(const QString& text)
{
    // QString::split on an empty text gives one empty entry, and that entry would make isOpen()
    // true for a source with no versions.
    return text.isEmpty() ? QStringList() : text.split(u';');
}

}  // namespace

// The lists are split from the stored texts, which works because the text members are declared,
// and so initialised, before the lists.
ActualPeriods::ActualPeriods(QString periodsText, QString versionsText)
    : m_periodsText(std::move(periodsText)),
      m_versionsText(std::move(versionsText)),
      m_periods(entries(m_periodsText)),
      m_versions(entries(m_versionsText))
{
}

ActualPeriods ActualPeriods::forSource(const core::SettingsList& settings, const QString& sourceCode)
{
    const core::FinanceSource* source = core::findFinanceSource(sourceCode);
    if (!source || source->periodsKey.isEmpty())
        return ActualPeriods({}, {});
    return ActualPeriods(settings.value(source->periodsKey), settings.value(source->versionsKey));
}

bool ActualPeriods::contains(const QString& list, const QDate& date)
{
    if (!date.isValid())
        return false;
    // Putting separators around both the list and the date makes a date match only a whole entry.
    // An invalid date never matches.
    const QString wanted = u';' + isoDate(date) + u';';
    return (u';' + list + u';').contains(wanted);
}

QString isoDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QDate fromIsoDate(const QString& text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
}

QString shortDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

}  // namespace requests
