#pragma once

#include "core/StartupDialogs.h"

#include <QPair>
#include <QStringList>

#include <deque>
#include <optional>

// The start-up windows for tests: the path dialog answers from a queue and records the default
// it was offered; the login dialog tries the queued name and password through the real login
// checks, as a user pressing OK would.
class ScriptedStartupDialogs : public core::StartupDialogs {
public:
    void answerPath(std::optional<QString> path) { m_paths.push_back(std::move(path)); }
    void answerLogin(const QString& name, const QString& password) { m_logins.push_back({name, password}); }

    std::optional<QString> chooseDatabasePath(const QString& defaultPath) override;
    void showSplash() override { ++splashShown; }
    void closeSplash() override { ++splashClosed; }
    // Tries the queued logins in order until one succeeds; none left means Cancel.
    QString login(core::LoginService& login) override;

    QStringList offeredPaths;
    int splashShown = 0;
    int splashClosed = 0;
    int loginShown = 0;

private:
    std::deque<std::optional<QString>> m_paths;
    std::deque<QPair<QString, QString>> m_logins;
};
