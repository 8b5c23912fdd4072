#pragma once

#include <QString>

#include <optional>

namespace core {

class LoginService;

// The windows of the start-up that the data module calls in its order: the database path
// dialog, the splash window and the login dialog. The application passes its windows; tests
// pass scripted answers.
class StartupDialogs {
public:
    virtual ~StartupDialogs() = default;

    // The path dialog with `defaultPath` in its field; the checked path, or nothing on cancel.
    virtual std::optional<QString> chooseDatabasePath(const QString& defaultPath) = 0;
    // Shows the splash window until the main window's first show closes it.
    virtual void showSplash() = 0;
    virtual void closeSplash() = 0;
    // The login dialog; the chosen user name, or empty when the user cancels.
    virtual QString login(LoginService& login) = 0;
};

}  // namespace core
