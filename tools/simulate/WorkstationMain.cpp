/*
 * Parses the workstation command's options into WorkstationOptions, builds the workstation and
 * runs its day, and turns the result into an exit code: 2 for bad or missing arguments, 1 when the
 * day throws, 0 otherwise. Error text goes to stderr, which the launcher sends to the day's log.
 */
#include "WorkstationMain.h"

#include "Roles.h"
#include "Workstation.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace simulate {

namespace {

struct OptionName {
    const char* name;
    const char* description;
};

// Every option takes one value; an option left out reads as an empty string.
constexpr OptionName kOptions[] = {
    {"id", "workstation id"},       {"role", "role"},           {"day", "day index"},
    {"today", "date yyyy-MM-dd"},   {"seed", "seed"},           {"operations", "operations of the day"},
    {"ini", "settings file"},       {"user", "user"},           {"records", "day file of records"},
    {"work", "folder of its own"},   {"think-ms", "mean pause between operations"},
};

}  // namespace

int runWorkstation(const QStringList& arguments)
{
    QCommandLineParser parser;
    for (const OptionName& option : kOptions)
        parser.addOption({QString::fromLatin1(option.name), QString::fromLatin1(option.description), "value"});
    QTextStream err(stderr);
    // parse, not process, so an unknown option or a missing value is reported and returned as 2
    // instead of ending the process on the spot.
    if (!parser.parse(arguments)) {
        err << parser.errorText() << '\n';
        return 2;
    }
    WorkstationOptions options;
    options.id = parser.value("id");
    options.role = parser.value("role");
    // Missing or non-numeric numbers become 0 here, and only the options checked below are refused
    // when absent.
    options.day = parser.value("day").toInt();
    options.today = QDate::fromString(parser.value("today"), Qt::ISODate);
    options.seed = parser.value("seed").toULongLong();
    options.operations = parser.value("operations").toInt();
    options.settingsFile = parser.value("ini");
    options.user = parser.value("user");
    options.password = qEnvironmentVariable("PARVENOX_PASSWORD");
    options.recordsFile = parser.value("records");
    options.workFolder = parser.value("work");
    options.thinkMs = parser.value("think-ms").toInt();
    if (options.id.isEmpty() || options.role.isEmpty() || !options.today.isValid() || options.settingsFile.isEmpty()
        || options.recordsFile.isEmpty()) {
        err << "workstation: --id, --role, --today, --ini and --records are required\n";
        return 2;
    }
    // An exception from the login in the constructor or from runDay ends the process with 1.
    try {
        Workstation workstation(options);
        runDay(workstation);
    } catch (const std::exception& error) {
        // The day could not start (no login, no database): the coordinator reports it.
        err << options.id << ": " << QString::fromUtf8(error.what()) << '\n';
        return 1;
    }
    return 0;
}

}  // namespace simulate
