// parvenox-cli: the program's exchanges without windows, for administrators and schedulers.
//
//   parvenox-cli [--ini PATH] --user NAME COMMAND [OPTIONS]
//
// The password of the user is read from the environment variable PARVENOX_PASSWORD only, so it
// never shows in a process list or a shell history.

#include "CliArguments.h"
#include "CliCommands.h"
#include "CliSession.h"
#include "StderrPrompts.h"

#include "db/Numeric.h"
#include "exchange/ErrorText.h"
#include "db/EngineShutdown.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTextStream>

namespace {

void printUsage(QTextStream& out, const QVector<cli::CliCommand>& commands)
{
    out << "Использование: parvenox-cli [--ini ФАЙЛ] --user ИМЯ КОМАНДА [ПАРАМЕТРЫ]\n"
           "Пароль пользователя берётся из переменной окружения " << cli::CliSession::kPasswordVariable << ".\n"
           "Файл настроек: --ini, иначе переменная PARVENOX_INI, иначе Parvenox.ini программы.\n\nКоманды:\n";
    for (const cli::CliCommand& command : commands)
        out << "  " << command.usage << "\n      " << command.summary << '\n';
    out.flush();
}

int run(cli::StderrPrompts& prompts)
{
    QTextStream err(stderr);
    err.setEncoding(QStringConverter::Utf8);
    const QVector<cli::CliCommand> commands = cli::cliCommands();
    cli::CliArguments arguments(QCoreApplication::arguments().mid(1));
    if (arguments.words().isEmpty() || arguments.takeSwitch(QStringLiteral("--help"))) {
        printUsage(err, commands);
        return arguments.words().isEmpty() ? cli::kExitUsage : cli::kExitOk;
    }

    cli::SessionOptions options;
    cli::CliAction action;
    try {
        options.settingsFile = arguments.takeOption(QStringLiteral("--ini")).value_or(QString());
        options.user = arguments.takeOption(QStringLiteral("--user")).value_or(QString());
        const QString name = arguments.takeWord();
        const cli::CliCommand* command = cli::findCommand(commands, name);
        if (!command)
            throw cli::CliError(name.isEmpty() ? QStringLiteral("Не указана команда.")
                                               : QStringLiteral("Неизвестная команда: %1").arg(name));
        action = command->prepare(arguments);
        arguments.requireEmpty();
    } catch (const cli::CliError& error) {
        err << error.message() << '\n';
        printUsage(err, commands);
        return cli::kExitUsage;
    }
    options.password = qEnvironmentVariable(cli::CliSession::kPasswordVariable);

    try {
        cli::CliSession session(options, prompts);
        return action(session);
    } catch (const cli::CliError& error) {
        err << error.message() << Qt::endl;
    } catch (const std::exception& error) {
        err << exchange::errorText(error) << Qt::endl;
    }
    return cli::kExitFailed;
}

}  // namespace

int main(int argc, char** argv)
{
    const db::EngineShutdown engineShutdown;  // destroyed last: the engine ends before the statics
    // The workstation's formats are the Russian ones whatever the environment says.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Parvenox"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PARVENOX_VERSION));
    db::registerNumericType();
    cli::StderrPrompts prompts;
    return run(prompts);
}
