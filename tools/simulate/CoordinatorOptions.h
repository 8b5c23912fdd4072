#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace simulate {

// What `parvenox-simulate run` was asked to do.
struct CoordinatorOptions {
    int workstations = 10;
    int days = 0;              // working days with every workstation at once; 0 with `wholeYear`
    bool wholeYear = false;
    int soloDays = 0;          // days before them with one workstation of each role at a time
    QDate yearStart{2026, 12, 1};
    quint64 seed = 1;
    int scale = 10;
    int operations = 10;
    // The mean pause of a workstation's user between two operations, in ms.
    int thinkMs = 500;
    QString outFolder;
    QString server;            // the Firebird server's host; its SYSDBA password comes from the environment
    QString serverPassword;
    bool keep = false;

    // The command line that runs the same first `dayCount` days again (solo days included).
    QString replayCommand(int dayCount) const;
};

// The usage text of `parvenox-simulate run`.
QString coordinatorUsage();

// Reads the arguments after "run"; on a usage error `error` says what is wrong. The server comes
// from --server or PARVENOX_FB_SERVER, its password from PARVENOX_FB_PASSWORD.
std::optional<CoordinatorOptions> parseCoordinatorOptions(const QStringList& arguments, QString& error);

}  // namespace simulate
