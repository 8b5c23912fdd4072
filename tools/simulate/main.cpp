// parvenox-simulate: an institution's year on one Firebird server.
#include "WorkstationMain.h"

#include "db/EngineShutdown.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    db::EngineShutdown engineShutdown;
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments();
    if (arguments.size() >= 2 && arguments.at(1) == QLatin1String("workstation")) {
        arguments.removeAt(1);
        return simulate::runWorkstation(arguments);
    }
    QTextStream(stderr) << "usage: parvenox-simulate workstation ...\n";
    return 2;
}
