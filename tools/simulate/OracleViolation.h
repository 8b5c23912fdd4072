#pragma once

#include "OperationRecord.h"

#include <QList>
#include <QString>

namespace simulate {

// Where the oracle reads the simulated institution: its database (through its own connection,
// never a workstation's) and the Department stand-in's state file, read through the stand-in
// program's own command line.
struct OracleSettings {
    QString databasePath;
    QString user;
    QString password;
    QString departmentExe;
    QString departmentState;
};

// One broken invariant: its number, what is wrong, and the operations that led to it.
struct Violation {
    int invariant = 0;
    QString text;
    QList<OperationRecord> cause;
};

// The server's transaction counters and the database's size after a day.
struct DayFigures {
    qint64 oldestActive = 0;
    qint64 nextTransaction = 0;
    qint64 gap = 0;
    qint64 databaseBytes = 0;
};

}  // namespace simulate
