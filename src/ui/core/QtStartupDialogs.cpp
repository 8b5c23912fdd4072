#include "ui/core/QtStartupDialogs.h"

#include "ui/core/TfmDBPath.h"
#include "ui/core/TfmInputPassw.h"
#include "ui/core/TfmSplash.h"

namespace ui {

QtStartupDialogs::QtStartupDialogs(core::Prompts& prompts, core::UserRegistry& registry)
    : m_prompts(prompts), m_registry(registry)
{
}

QtStartupDialogs::~QtStartupDialogs() = default;

std::optional<QString> QtStartupDialogs::chooseDatabasePath(const QString& defaultPath)
{
    return TfmDBPath::choose(m_prompts, m_registry, defaultPath, m_splash.get());
}

void QtStartupDialogs::showSplash()
{
    if (!m_splash)
        m_splash = std::make_unique<TfmSplash>();
    m_splash->showNow();
}

void QtStartupDialogs::closeSplash()
{
    m_splash.reset();
}

QString QtStartupDialogs::login(core::LoginService& login)
{
    // Over the splash window, which stays above other windows.
    return TfmInputPassw::execute(login, m_registry, m_splash.get());
}

}  // namespace ui
