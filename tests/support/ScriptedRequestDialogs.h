#pragma once

#include "requests/RequestDialogs.h"

#include <QStringList>
#include <QVector>

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>

// The request commands' dialogs answered from a script: the source choice takes queued codes
// (0 cancels), the new-request dialog records what it was shown and applies a queued change of
// the user (or cancels). A dialog with nothing queued is a test error.
class ScriptedRequestDialogs : public requests::RequestDialogs {
public:
    using Edit = std::function<void(requests::NewRequestValues&)>;

    void answerSource(int code) { m_sources.push_back(code); }
    // OK with the values as shown, or after `edit`.
    void confirmRequest(Edit edit = {}) { m_requests.push_back(edit ? std::move(edit) : Edit([](auto&) {})); }
    void cancelRequest() { m_requests.push_back(std::nullopt); }

    int chooseSource(const QString& prompt, const QString& preselectedName) override
    {
        sourcePrompts << prompt + u'|' + preselectedName;
        if (m_sources.empty())
            throw std::logic_error("the source choice was not expected");
        const int code = m_sources.front();
        m_sources.pop_front();
        return code;
    }

    bool inputRequest(requests::NewRequestValues& values) override
    {
        shown.append(values);
        if (m_requests.empty())
            throw std::logic_error("the new-request dialog was not expected");
        const std::optional<Edit> answer = m_requests.front();
        m_requests.pop_front();
        if (!answer)
            return false;
        (*answer)(values);
        return true;
    }

    QStringList sourcePrompts;
    QVector<requests::NewRequestValues> shown;

private:
    std::deque<int> m_sources;
    std::deque<std::optional<Edit>> m_requests;
};
