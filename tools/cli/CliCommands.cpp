/*
 * Joins each group's list into one, in help order; findCommand returns a pointer into the given
 * list, so that list must outlive the pointer.
 */
#include "CliCommands.h"

namespace cli {

QVector<CliCommand> cliCommands()
{
    QVector<CliCommand> commands;
    commands += exchangeCommands();
    commands += fileCommands();
    commands += uploadCommands();
    commands += registerUploadCommands();
    commands += reportCommands();
    commands += oldRegisterImportCommands();
    commands += monitoringLoadCommands();
    return commands;
}

const CliCommand* findCommand(const QVector<CliCommand>& commands, const QString& name)
{
    for (const CliCommand& command : commands) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

}  // namespace cli
