#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace core {
class SettingsList;
}

namespace requests {

// The values of the new-request dialog, passed in and returned as text: the source's actual
// period starts and version dates (";"-separated "YYYY-MM-DD"), the chosen pair, the name, the
// source, the user (shown only) and, for a summary, the institution it is entered for.
struct NewRequestValues {
    bool summary = false;
    QString periodsText;
    QString versionsText;
    QString dateReq;
    QString dateVer;
    QString lpu;
    QString name;
    QString sourceCode;
    QString userName;
};

// What the new-request dialog does besides showing its fields: which entries its lists show
// and select, the name that follows a chosen date, and the checks of "OK".
class NewRequestForm {
public:
    NewRequestForm(const core::SettingsList& settings, NewRequestValues values);

    QString caption() const;
    // The name a summary gets in front of its default name.
    QString namePrefix() const;

    const QStringList& periods() const { return m_periods; }
    const QStringList& versions() const { return m_versions; }
    // The entries selected at the start: the passed dates when the lists have them, otherwise
    // the first entry (-1 for an empty list).
    int periodIndex() const { return m_periodIndex; }
    int versionIndex() const { return m_versionIndex; }
    // The source shown: the passed code, federal when none is passed; a passed code is fixed.
    QString sourceCode() const;
    bool sourceFixed() const { return !m_values.sourceCode.isEmpty(); }
    const QString& name() const { return m_values.name; }
    const NewRequestValues& values() const { return m_values; }

    // A date chosen in either list (its place in the list) selects the entry at the same place
    // in the other and renames the request by its default name.
    void chooseDate(int index);

    // "OK" with the values of the fields: nothing when they are accepted (the values are then
    // final, dates as the lists show them), else the refusal to show.
    struct Refusal {
        QString message;
        bool nameField;  // the focus goes to the name
    };
    std::optional<Refusal> accept(const QString& name, const QString& lpu);

private:
    const core::SettingsList& m_settings;
    NewRequestValues m_values;
    QStringList m_periods;
    QStringList m_versions;
    int m_periodIndex = -1;
    int m_versionIndex = -1;
};

}  // namespace requests
