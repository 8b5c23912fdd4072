#pragma once

#include "CliArguments.h"

#include <QString>
#include <QVector>

#include <functional>

namespace cli {

class CliSession;

// Exit codes of the program.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the command ran and failed, or could not log in
constexpr int kExitUsage = 2;   // the command line is wrong

// The work of a command once its session is open; returns the exit code.
using CliAction = std::function<int(CliSession& session)>;

// One command of parvenox-cli. `prepare` reads the command's own options (raising CliError
// on a wrong one) before anything is opened, and returns the work to do.
struct CliCommand {
    QString name;
    QString usage;    // the command with its options, for the help text
    QString summary;  // one line on what it does
    std::function<CliAction(CliArguments& arguments)> prepare;
};

// Every command, in the order the help lists them. A new group of commands adds its list in
// CliCommands.cpp.
QVector<CliCommand> cliCommands();
const CliCommand* findCommand(const QVector<CliCommand>& commands, const QString& name);

// The exchanges with the Department: update-references, load-req.
QVector<CliCommand> exchangeCommands();
// The reference files: import, export.
QVector<CliCommand> fileCommands();
// The upload of the summary request: upload-summary.
QVector<CliCommand> uploadCommands();
// The upload of the register: upload-register.
QVector<CliCommand> registerUploadCommands();
// The summary register: register-report.
QVector<CliCommand> reportCommands();
// The import of the older register program's database: import-old-register.
QVector<CliCommand> oldRegisterImportCommands();
// The register's load from the monitoring program's prescriptions: load-monitoring.
QVector<CliCommand> monitoringLoadCommands();

}  // namespace cli
