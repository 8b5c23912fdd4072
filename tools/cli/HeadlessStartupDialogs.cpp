/*
 * Refuses any database path, remembering that one was asked for, and logs in once with the stored
 * name and password.
 */
#include "HeadlessStartupDialogs.h"

#include "core/LoginService.h"

namespace cli {

std::optional<QString> HeadlessStartupDialogs::chooseDatabasePath(const QString&)
{
    m_pathAsked = true;
    return std::nullopt;
}

QString HeadlessStartupDialogs::login(core::LoginService& login)
{
    if (login.tryLogin(m_user, m_password))
        return m_user;
    m_loginFailed = true;
    return {};
}

}  // namespace cli
