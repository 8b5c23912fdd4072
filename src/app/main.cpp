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
#include "ui/requests/RequestsWindow.h"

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

QString windowDescription(core::MainWindowKind kind)
{
    switch (kind) {
    case core::MainWindowKind::Requests:
        return QStringLiteral("Заявки на лекарственные средства");
    case core::MainWindowKind::Register:
        return QStringLiteral("Регистр льготников");
    case core::MainWindowKind::None:
        break;
    }
    return {};
}

// The register window joins the program in a later version: until then the program names the
// window the user's rights give and ends.
void reportMainWindow(core::DataModule& module, core::Prompts& prompts)
{
    const core::MainWindowKind kind = module.chooseMainWindow();
    const QString user = module.state().userName;
    const QString window = core::mainWindowClassName(kind);
    QTextStream(stdout) << "Parvenox: " << user << " -> " << (window.isEmpty() ? QStringLiteral("-") : window) << Qt::endl;
    if (kind == core::MainWindowKind::None)
        return;
    prompts.info(QStringLiteral("Пользователь \"%1\" вошёл в программу.\nГлавное окно: %2 (%3).\n"
                                "Окно будет доступно в следующей версии программы.")
                     .arg(user, windowDescription(kind), window),
                 QStringLiteral("Parvenox"));
}

// The requests window: its first-show work, then the program runs until it is closed.
int runRequestsWindow(core::DataModule& module, ui::QtStartupDialogs& dialogs)
{
    ui::RequestsWindow window(module);
    ui::bindDepartmentExchange(window);
    // The start-up reference update and the register check run while the splash is on screen.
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
        if (module.chooseMainWindow() == core::MainWindowKind::Requests) {
            result = runRequestsWindow(module, dialogs);
        } else {
            dialogs.closeSplash();
            reportMainWindow(module, prompts);
        }
    }
    dialogs.closeSplash();  // a start-up that ended before any main window was shown
    module.setTerminating(true);
    return result;
}
