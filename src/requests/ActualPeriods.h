#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace core {
class SettingsList;
}

namespace requests {

// The periods the Department currently accepts for one financing source: two settings hold
// parallel ";"-separated lists of period starts and version dates ("YYYY-MM-DD"); the i-th
// version date belongs to the i-th period start. The reference update writes them.
class ActualPeriods {
public:
    ActualPeriods(QString periodsText, QString versionsText);
    // The lists of a source by its code ("1", "2", "7"); empty lists for any other code.
    static ActualPeriods forSource(const core::SettingsList& settings, const QString& sourceCode);

    // The settings' texts as stored, for messages.
    const QString& periodsText() const { return m_periodsText; }
    const QString& versionsText() const { return m_versionsText; }
    const QStringList& periods() const { return m_periods; }
    const QStringList& versions() const { return m_versions; }

    // A source is open for requests while the Department names a version date for it.
    bool isOpen() const { return !m_versions.isEmpty(); }

    // Whether the date, written "YYYY-MM-DD", is one of the list's entries (the list is searched
    // as ";" + list + ";" for ";" + date + ";").
    bool hasPeriod(const QDate& date) const { return contains(m_periodsText, date); }
    bool hasVersion(const QDate& date) const { return contains(m_versionsText, date); }

private:
    static bool contains(const QString& list, const QDate& date);

    QString m_periodsText;
    QString m_versionsText;
    QStringList m_periods;
    QStringList m_versions;
};

// "YYYY-MM-DD" as the settings and the dialogs write dates.
QString isoDate(const QDate& date);
QDate fromIsoDate(const QString& text);
// The workstation's short date form, dd.MM.yyyy.
QString shortDate(const QDate& date);

}  // namespace requests
