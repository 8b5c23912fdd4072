/*
 * Turns the process arguments and the executable name into the start-up mode. Only the first
 * argument after the program path is looked at, upper-cased and compared with four keywords.
 */
#include "core/StartArgument.h"

#include <QFileInfo>

namespace core {

StartArgument parseStartArgument(const QStringList& arguments)
{
    if (arguments.size() < 2)
        return StartArgument::None;
    const QString first = arguments.at(1).toUpper();
    if (first == QLatin1String("SETUP"))
        return StartArgument::Setup;
    if (first == QLatin1String("PASSWORD"))
        return StartArgument::Password;
    if (first == QLatin1String("DBPATH"))
        return StartArgument::DbPath;
    if (first == QLatin1String("REGISTR"))
        return StartArgument::Registr;
    // An unknown word such as "help" counts the same as no argument.
    return StartArgument::None;
}

bool isSetupExecutable(const QString& executablePath)
{
    const QString name = QFileInfo(executablePath).fileName().toUpper();
    return name == QLatin1String("SETUP.EXE") || name == QLatin1String("SETUP");
}

}  // namespace core
