// parvenox-admin: creates a database from the schema and fills it with demo data.
//
//   parvenox-admin create-database PATH
//   parvenox-admin seed-demo PATH [--scale N] [--publish FILE] [--service-url URL]
//   parvenox-admin make-test-certificate --owner NAME [--store FOLDER] [--rsa|--gost|--gost512] ...
//   parvenox-admin create-user NAME --database PATH
//   parvenox-admin make-old-register PATH [--institution OGRN] [--persons N]

#include "DatabaseUser.h"
#include "DemoRequests.h"
#include "DemoSeeder.h"
#include "OldRegisterMaker.h"
#include "PublishFile.h"
#include "TestCertificate.h"
#include "core/AppError.h"
#include "core/SchemaInstaller.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Numeric.h"
#include "db/EngineShutdown.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

// Printed to standard error together with the other commands' usage texts when no command matches.
constexpr const char* kUsage =
    "usage:\n"
    "  parvenox-admin create-database PATH\n"
    "      creates a new database file from the schema (refuses an existing file)\n"
    "  parvenox-admin seed-demo PATH [--scale N] [--publish FILE] [--service-url URL]\n"
    "      fills a new database with a demo institution; N multiplies the volume\n"
    "      (1: a small institution, 100: about 100 000 persons);\n"
    "      FILE is the Department's publish file (default: the stand-in's demo file);\n"
    "      URL is the Department's service address written into the settings\n";

// Prefers the installed layout, share/parvenox/publish-demo.json beside the executable's
// directory, and otherwise falls back to the path compiled in as PARVENOX_DEMO_PUBLISH_FILE.
QString defaultPublishFile()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/parvenox/publish-demo.json");
    if (QFileInfo::exists(beside))
        return beside;
    return QStringLiteral(PARVENOX_DEMO_PUBLISH_FILE);
}

int seedDemo(const QStringList& args)
{
    admin::DemoSeeder::Options options;
    QString publish = defaultPublishFile();
    // Reads option pairs from index 2, since 0 is the command and 1 the database path; a trailing
    // word with no value after it is never examined because the loop needs i + 1 present. A
    // --scale below 1, or one that is not a number (toInt gives 0), becomes 1.
    for (qsizetype i = 2; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--scale"))
            options.scale = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--publish"))
            publish = args[i + 1];
        else if (args[i] == QLatin1String("--service-url"))
            options.serviceUrl = args[i + 1];
        else
            throw core::AppError(QStringLiteral("Неизвестный параметр %1").arg(args[i]));
    }
    // The connection is opened once and shared: the seeder fills it from the publish file's
    // references, and the demo requests are added afterwards. An exception skips the disconnect
    // and reaches main's handlers.
    db::Database database;
    db::Database::Params params;
    params.path = args[1];
    database.connect(params);
    admin::DemoSeeder seeder(database, admin::readPublishFile(publish), options);
    seeder.run();
    admin::seedDemoRequests(database);
    database.disconnect();
    std::printf("demo data written to %s (scale %d)\n", qPrintable(params.path), options.scale);
    return 0;
}

// The older register's database of the demo institution, prescribing the demo's medicines.
int makeOldRegister(const QStringList& args)
{
    // Defaults come from the default publish file: the first institution's OGRN when there is any
    // institution, and every medicine id in file order. They are passed along with the arguments
    // to makeOldRegisterCommand.
    const admin::DemoReferences references = admin::readPublishFile(defaultPublishFile());
    admin::OldRegisterOptions defaults;
    if (!references.institutions.isEmpty())
        defaults.institutionOgrn = references.institutions.front().ogrn;
    for (const admin::DemoReferences::Medicine& medicine : references.medicines)
        defaults.medicineIds.append(medicine.id);
    return admin::makeOldRegisterCommand(args, defaults);
}

// Dispatches on the first word, and every command needs at least one more word, so a bare command
// name falls through to the usage text and exit code 2. create-database and seed-demo index the
// full list; the other commands get the list without their name.
int run(const QStringList& args)
{
    if (args.size() >= 2 && args[0] == QLatin1String("create-database")) {
        core::createDatabaseFromSchema(args[1]);
        std::printf("database created: %s\n", qPrintable(args[1]));
        return 0;
    }
    if (args.size() >= 2 && args[0] == QLatin1String("seed-demo"))
        return seedDemo(args);
    if (args.size() >= 2 && args[0] == QLatin1String("make-test-certificate"))
        return admin::makeTestCertificate(args.mid(1));
    if (args.size() >= 2 && args[0] == QLatin1String("create-user"))
        return admin::createDatabaseUser(args.mid(1));
    if (args.size() >= 2 && args[0] == QLatin1String("make-old-register"))
        return makeOldRegister(args.mid(1));
    std::fputs(kUsage, stderr);
    std::fputs(admin::kDatabaseUserUsage, stderr);
    std::fputs(admin::kTestCertificateUsage, stderr);
    std::fputs(admin::kOldRegisterUsage, stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const db::EngineShutdown engineShutdown;  // destroyed last: the engine ends before the statics
    QCoreApplication app(argc, argv);
    // Registered before any command runs, ahead of any database work.
    db::registerNumericType();
    QStringList args = app.arguments();
    // Drops the program path so args[0] is the command name.
    args.removeFirst();
    // Both known error kinds print to standard error and end with exit code 1; a DbError also
    // prints the failing statement.
    try {
        return run(args);
    } catch (const core::AppError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
    } catch (const db::DbError& error) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(error.message()), qPrintable(error.statement()));
    }
    return 1;
}
