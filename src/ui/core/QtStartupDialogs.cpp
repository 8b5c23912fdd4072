#include "ui/core/QtStartupDialogs.h"

#include "ui/core/DatabasePathDialog.h"
#include "ui/core/LoginDialog.h"
#include "ui/core/SplashScreen.h"

#include <QEvent>

#include <functional>

namespace ui {
namespace {

// Runs its work once, when the watched window receives its first show event, and then goes.
class FirstShowWatch : public QObject {
public:
    FirstShowWatch(QWidget& window, std::function<void()> work) : QObject(&window), m_work(std::move(work))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && m_work) {
            watched->removeEventFilter(this);
            const std::function<void()> work = std::move(m_work);
            m_work = nullptr;
            deleteLater();
            work();
        }
        return false;
    }

private:
    std::function<void()> m_work;
};

}  // namespace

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

void QtStartupDialogs::closeSplashAtFirstShow(QWidget& window)
{
    // The watch belongs to the window: a window that is never shown takes it along, and the
    // splash then goes with these dialogs or an explicit closeSplash.
    new FirstShowWatch(window, [this] { closeSplash(); });
}

QWidget* QtStartupDialogs::splash() const
{
    return m_splash && m_splash->isVisible() ? m_splash.get() : nullptr;
}

QString QtStartupDialogs::login(core::LoginService& login)
{
    // Over the splash window, which stays above other windows.
    return LoginDialog::execute(login, m_registry, m_splash.get());
}

}  // namespace ui
