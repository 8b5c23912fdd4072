// The program's entry: the command line, the data module's start-up, the choice of the main
// window.

#include "core/AppPaths.h"
#include "core/DataModule.h"
#include "core/MainWindowChoice.h"
#include "core/StartArgument.h"
#include "core/UserRegistry.h"
#include "db/Numeric.h"
#include "ui/core/Application.h"
#include "ui/core/QtPrompts.h"
#include "ui/core/QtStartupDialogs.h"
#include "ui/files/WindowReferenceFilesLoad.h"
#include "ui/exchange/DepartmentExchangeBinding.h"
#include "ui/register/RegisterWindow.h"
#include "ui/requests/RequestsWindow.h"
#include "db/EngineShutdown.h"

#include <QLocale>
#include <QTextStream>

#include <csignal>
#include <unistd.h>

namespace {

extern "C" void endOnSignal(int signal)
{
    _exit(128 + signal);
}

// SIGTERM (the session closing) and SIGINT (Ctrl+C) end the program as they end any other. The
// database client library catches both to shut its engine down and keeps the process alive
// afterwards; it calls the handlers it finds installed, so ours, installed before the library
// loads, ends the process. Committed work is already on disk; a pending step is undone by the
// server as after any broken connection.
void endOnTerminationSignals()
{
    struct sigaction action = {};
    action.sa_handler = endOnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void setUpApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Parvenox"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PARVENOX_VERSION));
    db::registerNumericType();
}

// The installation is not part of this build: say so instead of starting.
void reportSetupUnavailable(core::Prompts& prompts)
{
    const QString text = QStringLiteral(
        "Установка программы в этой версии не выполняется. Путь к базе данных задаётся командой \"parvenox DBPATH\", "
        "пароль администратора базы данных - командой \"parvenox PASSWORD\".");
    QTextStream(stderr) << text << Qt::endl;
    prompts.info(text, QStringLiteral("Parvenox"));
}

// Names the window the user's rights give, for whoever started the program from a terminal.
void reportMainWindow(core::DataModule& module)
{
    const QString window = core::mainWindowClassName(module.chooseMainWindow());
    QTextStream(stdout) << "Parvenox: " << module.state().userName << " -> "
                        << (window.isEmpty() ? QStringLiteral("-") : window) << Qt::endl;
}

// The register as the program's main window (the register-only start): closing it ends the run.
int runRegisterWindow(core::DataModule& module, ui::QtStartupDialogs& dialogs)
{
    ui::RegisterWindow window(module);
    ui::bindDepartmentExchange(window, module);
    dialogs.closeSplashAtFirstShow(window);
    core::reopenQuery(module.database(), module.queries().requestReasons);
    if (!window.startUp())
        return 0;
    window.show();
    return QApplication::exec();
}

// The requests window: its first-show work, then the program runs until it is closed.
int runRequestsWindow(core::DataModule& module, ui::QtStartupDialogs& dialogs)
{
    ui::RequestsWindow window(module);
    ui::bindDepartmentExchange(window);
    // The start-up reference update runs while the splash is on screen, the register check once
    // the window is shown.
    dialogs.closeSplashAtFirstShow(window);
    module.setRequestsWindowVisible([&window] { return window.isVisible(); });
    bool created = false;
    try {
        created = window.startUp();
    } catch (const std::exception& error) {
        module.errorHandler().handle(error);
        created = true;  // the window shows what it could open; the user sees why the rest is missing
    }
    if (!created)
        return 0;
    window.show();
    window.checkRegisterDocuments();
    const int result = QApplication::exec();
    module.setRequestsWindowVisible({});
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    const db::EngineShutdown engineShutdown;  // destroyed last: the engine ends before the statics
    // The workstation's formats are the Russian ones whatever the environment says.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    endOnTerminationSignals();
    ui::Application app(argc, argv);
    setUpApplication();
    ui::QtPrompts prompts;

    const QStringList arguments = QCoreApplication::arguments();
    if (core::parseStartArgument(arguments) == core::StartArgument::Setup || core::isSetupExecutable(arguments.first())) {
        reportSetupUnavailable(prompts);
        return 0;
    }

    core::UserRegistry registry;
    ui::QtStartupDialogs dialogs(prompts, registry);
    ui::WindowReferenceFilesLoad referenceFiles(dialogs);
    core::DataModule module(prompts, dialogs, core::AppPaths::forExecutable(QCoreApplication::applicationDirPath()),
                            registry, referenceFiles);
    app.setErrorHandler([&module](const std::exception& error) { module.errorHandler().handle(error); });
    try {
        module.open(arguments);
    } catch (const std::exception& error) {
        module.errorHandler().handle(error);
    }
    // The boxes of the main window's first-show work open over the splash that is still shown.
    prompts.setParentWindow(dialogs.splash());
    int result = 0;
    if (!module.terminationRequested() && module.database().isConnected() && !module.state().startingUp) {
        reportMainWindow(module);
        switch (module.chooseMainWindow()) {
        case core::MainWindowKind::Requests:
            result = runRequestsWindow(module, dialogs);
            break;
        case core::MainWindowKind::Register:
            result = runRegisterWindow(module, dialogs);
            break;
        case core::MainWindowKind::None:
            break;
        }
    }
    dialogs.closeSplash();  // a start-up that ended before any main window was shown
    module.setTerminating(true);
    return result;
}
