#pragma once

#include "requests/RequestDialogs.h"

#include <QString>

namespace core {
class SettingsList;
}

namespace simulate {

// The source choice and the new-request dialog as the workstation's user answers them: the
// source the operation decided on, and the dialog's own first choices accepted with "OK" (the
// dialog's checks run as they do on screen). A refusal of "OK" is kept for the record and the
// dialog counts as cancelled, as a user who gives up on it.
class RequestScriptedDialogs : public requests::RequestDialogs {
public:
    explicit RequestScriptedDialogs(const core::SettingsList& settings) : m_settings(settings) {}

    // The source the next choice returns ("1", "2", "7"); empty cancels the choice.
    void setSource(const QString& code) { m_source = code; }
    const QString& lastRefusal() const { return m_refusal; }

    int chooseSource(const QString& prompt, const QString& preselectedName) override;
    bool inputRequest(requests::NewRequestValues& values) override;

private:
    const core::SettingsList& m_settings;
    QString m_source;
    QString m_refusal;
};

}  // namespace simulate
