#pragma once

#include "core/StartupDialogs.h"

#include <memory>

class QWidget;

namespace core {
class Prompts;
class UserRegistry;
}

namespace ui {

class SplashScreen;

// The start-up's windows: the path dialog, the splash window and the login dialog.
class QtStartupDialogs : public core::StartupDialogs {
public:
    QtStartupDialogs(core::Prompts& prompts, core::UserRegistry& registry);
    ~QtStartupDialogs() override;

    std::optional<QString> chooseDatabasePath(const QString& defaultPath) override;
    void showSplash() override;
    void closeSplash() override;
    // Leaves the splash on screen through the main window's first-show work and closes it when
    // `window` is shown for the first time.
    void closeSplashAtFirstShow(QWidget& window);
    // The splash window while it is on screen, else null.
    QWidget* splash() const;
    QString login(core::LoginService& login) override;

private:
    core::Prompts& m_prompts;
    core::UserRegistry& m_registry;
    std::unique_ptr<SplashScreen> m_splash;
};

}  // namespace ui
