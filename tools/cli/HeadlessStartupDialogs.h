#pragma once

#include "core/StartupDialogs.h"

#include <QString>

namespace cli {

// The start-up without windows: the database comes from the settings file only (no path
// dialog), there is no splash, and the login tries the given name and password once through
// the program's own checks.
class HeadlessStartupDialogs : public core::StartupDialogs {
public:
    HeadlessStartupDialogs(QString user, QString password) : m_user(std::move(user)), m_password(std::move(password)) {}

    // True when the start-up asked for a database path: the settings file names none.
    bool pathWasAsked() const { return m_pathAsked; }
    bool loginFailed() const { return m_loginFailed; }

    std::optional<QString> chooseDatabasePath(const QString& defaultPath) override;
    void showSplash() override {}
    void closeSplash() override {}
    QString login(core::LoginService& login) override;

private:
    QString m_user;
    QString m_password;
    bool m_pathAsked = false;
    bool m_loginFailed = false;
};

}  // namespace cli
