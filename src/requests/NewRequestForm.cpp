/*
 * Holds the state of the new-request dialog: the split period and version lists and one selected
 * index for each. `chooseDate` moves both selections together and rewrites the name through
 * `defaultRequestName`. `accept` checks the fields, then writes the selected dates, name,
 * institution and source back into the values that `values()` returns.
 */
#include "requests/NewRequestForm.h"

#include "requests/ActualPeriods.h"
#include "requests/RequestNames.h"

namespace requests {
namespace {

QStringList words(const QString& text)
{
    // Empty text gives an empty list rather than a list with one empty entry, as `split` would
    // return.
    return text.isEmpty() ? QStringList() : text.split(u';');
}

// E.g. with ["2024-01-01", "2024-07-01"], wanted "2024-07-01" gives 1, a date not in the list
// gives 0, and an empty list gives -1.
int initialIndex(const QStringList& list, const QString& wanted)
{
    if (list.isEmpty())
        return -1;
    const qsizetype found = list.indexOf(wanted);
    return found < 0 ? 0 : static_cast<int>(found);
}

}  // namespace

NewRequestForm::NewRequestForm(const core::SettingsList& settings, NewRequestValues values)
    : m_settings(settings),
      m_values(std::move(values)),
      m_periods(words(m_values.periodsText)),
      m_versions(words(m_values.versionsText)),
      m_periodIndex(initialIndex(m_periods, m_values.dateReq)),
      m_versionIndex(initialIndex(m_versions, m_values.dateVer))
{
}

QString NewRequestForm::caption() const
{
    return m_values.summary ? QStringLiteral("Итоговая заявка по ЛПУ") : QStringLiteral("Новая заявка для пользователя");
}

QString NewRequestForm::namePrefix() const
{
    return m_values.summary ? QStringLiteral("Итоговая ") : QString();
}

QString NewRequestForm::sourceCode() const
{
    return m_values.sourceCode.isEmpty() ? QStringLiteral("1") : m_values.sourceCode;
}

void NewRequestForm::chooseDate(int index)
{
    if (index < 0)
        return;
    // An index past the end of the shorter list moves only the other selection: with 3 periods and
    // 2 versions, index 2 moves just the period.
    if (index < m_periods.size())
        m_periodIndex = index;
    if (index < m_versions.size())
        m_versionIndex = index;
    const QDate period = fromIsoDate(m_periods.value(m_periodIndex));
    const QDate version = fromIsoDate(m_versions.value(m_versionIndex));
    m_values.name = defaultRequestName(m_settings, namePrefix(), period, version);
}

std::optional<NewRequestForm::Refusal> NewRequestForm::accept(const QString& name, const QString& lpu)
{
    // The name is tested trimmed but stored as typed, and the focus goes back to the name field.
    if (name.trimmed().isEmpty())
        return Refusal{QStringLiteral("Укажите комментарий (название)!"), true};
    // Only a summary needs an institution; an ordinary request keeps an empty one.
    if (m_values.summary && lpu.isEmpty())
        return Refusal{QStringLiteral("Укажите учреждение ввода!"), false};
    m_values.name = name;
    m_values.lpu = lpu;
    m_values.dateReq = m_periods.value(m_periodIndex);
    m_values.dateVer = m_versions.value(m_versionIndex);
    // Stores the code shown, so no passed code comes back as "1".
    m_values.sourceCode = sourceCode();
    return std::nullopt;
}

}  // namespace requests
