#include "ui/core/QtStartupDialogs.h"

#include "ui/core/DatabasePathDialog.h"
#include "ui/core/LoginDialog.h"
#include "ui/core/SplashScreen.h"

namespace ui {

QtStartupDialogs::QtStartupDialogs(core::Prompts& prompts, core::UserRegistry& registry)
    : m_prompts(prompts), m_registry(registry)
{
}

QtStartupDialogs::~QtStartupDialogs() = default;

std::optional<QString> QtStartupDialogs::chooseDatabasePath(const QString& defaultPath)
{
    return DatabasePathDialog::choose(m_prompts, m_registry, defaultPath, m_splash.get());
}

void QtStartupDialogs::showSplash()
{
    if (!m_splash)
        m_splash = std::make_unique<SplashScreen>();
    m_splash->showNow();
}

void QtStartupDialogs::closeSplash()
{
    m_splash.reset();
}

QString QtStartupDialogs::login(core::LoginService& login)
{
    // Over the splash window, which stays above other windows.
    return LoginDialog::execute(login, m_registry, m_splash.get());
}

}  // namespace ui
