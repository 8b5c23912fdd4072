// parvenox-simulate: an institution's year on one Firebird server.
//
//   parvenox-simulate run ...           the coordinator (see --help)
//   parvenox-simulate workstation ...   one workstation's day, started by the coordinator
#include "Coordinator.h"
#include "CoordinatorOptions.h"
#include "WorkstationMain.h"

#include "db/EngineShutdown.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

int runCoordinator(const QStringList& arguments)
{
    QTextStream err(stderr);
    if (arguments.contains(QStringLiteral("--help"))) {
        QTextStream(stdout) << simulate::coordinatorUsage();
        return 0;
    }
    QString error;
    const std::optional<simulate::CoordinatorOptions> options = simulate::parseCoordinatorOptions(arguments, error);
    if (!options) {
        err << error << "\n" << simulate::coordinatorUsage();
        return 2;
    }
    if (options->server.isEmpty()) {
        // The code ctest reads as "skipped": a machine without a server cannot run the year.
        err << "no Firebird server configured (--server or PARVENOX_FB_SERVER): the simulation is skipped\n";
        return 77;
    }
    try {
        simulate::Coordinator coordinator(*options, QCoreApplication::applicationFilePath());
        return coordinator.run();
    } catch (const std::exception& failure) {
        err << QString::fromUtf8(failure.what()) << "\n";
        return 2;
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    db::EngineShutdown engineShutdown;
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments();
    const QString command = arguments.value(1);
    if (command == QLatin1String("workstation")) {
        arguments.removeAt(1);
        return simulate::runWorkstation(arguments);
    }
    if (command == QLatin1String("run"))
        return runCoordinator(arguments.mid(2));
    QTextStream(command == QLatin1String("--help") ? stdout : stderr)
        << "usage: parvenox-simulate run ... (an institution's year; run --help)\n"
           "       parvenox-simulate workstation ... (one workstation's day, started by run)\n";
    return command == QLatin1String("--help") ? 0 : 2;
}
