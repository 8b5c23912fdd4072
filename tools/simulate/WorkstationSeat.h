#pragma once

#include <QList>
#include <QString>

namespace simulate {

// A place at which a simulated program runs every day: its id, its role, the demo user who logs
// in there (the password is the user's name), and its own folder holding its settings file,
// its files and its home folders.
struct WorkstationSeat {
    QString id;    // "ws0".."wsN", "sibling", "night"
    QString role;  // "admin", "doctor", "registrar", "head", "sibling", "night"
    QString user;
    QString folder;

    QString settingsFile() const { return folder + QStringLiteral("/Parvenox.ini"); }
};

// ws0 admin, ws1 doctor, ws2 registrar, ws3 head, then doctor and registrar by turns; several
// seats share a demo user, as two doctors of one department do.
QList<WorkstationSeat> workstationSeats(int count, const QString& outFolder);
// The sibling monitoring program and the night's unattended work, both as the administrator.
WorkstationSeat siblingSeat(const QString& outFolder);
WorkstationSeat nightSeat(const QString& outFolder);

}  // namespace simulate
