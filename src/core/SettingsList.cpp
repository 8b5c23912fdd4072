/*
 * Name/value pairs kept in reading order; every lookup goes through indexOf, a linear scan that
 * compares names without regard to case, so "lpu" finds "LPU".
 */
#include "core/SettingsList.h"

namespace core {

int SettingsList::indexOf(const QString& name) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    // -1 when no name matches; value() then gives a null QString and setValue() appends a new
    // pair.
    return -1;
}

QString SettingsList::value(const QString& name) const
{
    const int index = indexOf(name);
    return index < 0 ? QString() : m_entries[index].second;
}

void SettingsList::setValue(const QString& name, const QString& value)
{
    const int index = indexOf(name);
    if (index < 0)
        append(name, value);
    else
        m_entries[index].second = value;
}

QStringList SettingsList::lines() const
{
    QStringList result;
    for (const auto& entry : m_entries)
        result << entry.first + QLatin1Char('=') + entry.second;
    return result;
}

}  // namespace core
