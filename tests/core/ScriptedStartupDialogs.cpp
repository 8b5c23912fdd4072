/*
 * Plays back queued answers for the start-up dialogs: each path dialog consumes one queued answer,
 * and being shown with none queued throws std::logic_error instead of waiting.
 */
#include "ScriptedStartupDialogs.h"

#include "core/LoginService.h"

#include <stdexcept>

std::optional<QString> ScriptedStartupDialogs::chooseDatabasePath(const QString& defaultPath)
{
    offeredPaths << defaultPath;
    if (m_paths.empty())
        throw std::logic_error("the path dialog was not expected");
    std::optional<QString> path = m_paths.front();
    m_paths.pop_front();
    return path;
}

QString ScriptedStartupDialogs::login(core::LoginService& login)
{
    ++loginShown;
    // Failed attempts are used up; answers queued after the one that succeeds stay for the next
    // login.
    while (!m_logins.empty()) {
        const auto [name, password] = m_logins.front();
        m_logins.pop_front();
        if (login.tryLogin(name, password))
            return name;
    }
    return {};
}
