/*
 * Turns the arguments after "run" into CoordinatorOptions, starting from defaults and the server
 * environment variables, and reports the first usage error as text with no options returned.
 * Afterwards it checks that exactly one of --days and --year was given and that some day is left
 * to simulate. `replayCommand` rebuilds a --days command line for the first N days of the same
 * run.
 */
#include "CoordinatorOptions.h"

#include <QDir>

#include <algorithm>

namespace simulate {

namespace {

// A number below `minimum` counts as wrong, like text that is not a number; `value` changes only
// on success.
bool readNumber(const QString& text, int minimum, int& value)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < minimum)
        return false;
    value = number;
    return true;
}

}  // namespace

QString coordinatorUsage()
{
    return QStringLiteral(
        "usage: parvenox-simulate run [--workstations N] [--days D | --year] [--year-start YYYY-MM-DD]\n"
        "                             [--seed S] [--scale K] [--operations M] [--think-ms T] [--solo-days K]\n"
        "                             [--out DIR] [--server HOST] [--keep]\n"
        "  --workstations N  workstation processes working at once (default 10)\n"
        "  --days D          working days to simulate (a month is about 21)\n"
        "  --year            every working day of a year from --year-start\n"
        "  --year-start      the first simulated day (default 2026-12-01, the demo's open period)\n"
        "  --seed S          the seed of every random choice (default 1)\n"
        "  --scale K         the demo database's volume (default 10)\n"
        "  --operations M    operations of each workstation per day (default 10)\n"
        "  --think-ms T      mean pause of a user between two operations (default 500)\n"
        "  --solo-days K     days before the others on which one workstation of each role works\n"
        "                    alone, the latency baseline (default 2 with --year, else 0)\n"
        "  --out DIR         records, logs and report/ (default ./simulate-out)\n"
        "  --server HOST     the Firebird server (default: PARVENOX_FB_SERVER); the database lives\n"
        "                    in /tmp of this machine, so the server must run here\n"
        "  --keep            keep the server's database folder at the end\n"
        "The SYSDBA password of the server comes from PARVENOX_FB_PASSWORD. Without a server the\n"
        "run is skipped with exit code 77; a violation ends it with exit code 1.\n");
}

std::optional<CoordinatorOptions> parseCoordinatorOptions(const QStringList& arguments, QString& error)
{
    CoordinatorOptions options;
    // The server may still be overridden by a later --server argument.
    options.server = qEnvironmentVariable("PARVENOX_FB_SERVER");
    options.serverPassword = qEnvironmentVariable("PARVENOX_FB_PASSWORD");
    options.outFolder = QDir::current().filePath(QStringLiteral("simulate-out"));
    bool daysGiven = false;
    int soloDays = -1;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& name = arguments.at(i);
        // --year and --keep are the only options without a value; every other name takes the next
        // argument.
        if (name == QLatin1String("--year")) {
            options.wholeYear = true;
            continue;
        }
        if (name == QLatin1String("--keep")) {
            options.keep = true;
            continue;
        }
        // The missing value is reported before the name is looked up, so an unknown option given
        // last reads as "a value is missing".
        if (i + 1 >= arguments.size()) {
            error = QStringLiteral("%1: a value is missing").arg(name);
            return std::nullopt;
        }
        const QString value = arguments.at(++i);
        bool ok = true;
        if (name == QLatin1String("--workstations"))
            ok = readNumber(value, 1, options.workstations);
        else if (name == QLatin1String("--days")) {
            // --days 0 is allowed here; the check after the loop rejects it only when there are no
            // solo days either.
            ok = readNumber(value, 0, options.days);
            daysGiven = true;
        } else if (name == QLatin1String("--solo-days"))
            ok = readNumber(value, 0, soloDays);
        else if (name == QLatin1String("--scale"))
            ok = readNumber(value, 1, options.scale);
        else if (name == QLatin1String("--operations"))
            ok = readNumber(value, 0, options.operations);
        else if (name == QLatin1String("--think-ms"))
            ok = readNumber(value, 0, options.thinkMs);
        else if (name == QLatin1String("--seed"))
            options.seed = value.toULongLong(&ok);
        else if (name == QLatin1String("--year-start")) {
            options.yearStart = QDate::fromString(value, Qt::ISODate);
            ok = options.yearStart.isValid();
        } else if (name == QLatin1String("--out"))
            options.outFolder = QDir::current().absoluteFilePath(value);
        else if (name == QLatin1String("--server"))
            options.server = value;
        else {
            error = QStringLiteral("unknown option %1").arg(name);
            return std::nullopt;
        }
        if (!ok) {
            error = QStringLiteral("%1: wrong value %2").arg(name, value);
            return std::nullopt;
        }
    }
    // Both given, or neither, is an error: --year and --days exclude each other.
    if (options.wholeYear == daysGiven) {
        error = QStringLiteral("give either --days D or --year");
        return std::nullopt;
    }
    // The default depends on the mode: 2 solo days with --year, none with --days.
    options.soloDays = soloDays >= 0 ? soloDays : (options.wholeYear ? 2 : 0);
    if (options.days + options.soloDays == 0 && !options.wholeYear) {
        error = QStringLiteral("nothing to simulate: --days 0 and no solo days");
        return std::nullopt;
    }
    return options;
}

QString CoordinatorOptions::replayCommand(int dayCount) const
{
    // Solo days are capped at the day count and make up the first days. With 2 solo days and a
    // count of 5 the command gives --days 3 --solo-days 2; with a count of 1 it gives --days 0
    // --solo-days 1.
    const int solo = std::min(soloDays, dayCount);
    return QStringLiteral("parvenox-simulate run --workstations %1 --days %2 --solo-days %3 --year-start %4 --seed %5 "
                          "--scale %6 --operations %7 --think-ms %8")
        .arg(workstations)
        .arg(dayCount - solo)
        .arg(solo)
        .arg(yearStart.toString(Qt::ISODate))
        .arg(seed)
        .arg(scale)
        .arg(operations)
        .arg(thinkMs);
}

}  // namespace simulate
