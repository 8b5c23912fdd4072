#pragma once

#include "Oracle.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace simulate {

// What one simulated day cost and left behind, as the coordinator measured it.
struct ReportDay {
    int day = 0;
    QDate date;
    bool solo = false;         // a baseline day: one workstation of each role at a time
    int records = 0;
    int violations = 0;
    int failedProcesses = 0;
    qint64 morningMs = 0;      // the Department's morning
    qint64 workstationsMs = 0; // from the first process start to the last end (all seats, sibling too)
    qint64 startSpreadMs = 0;  // between the first and the last process start
    qint64 slowestProcessMs = 0;  // the longest single process of the day (not the night)
    QString slowestProcess;
    qint64 nightMs = 0;
    qint64 eveningMs = 0;
    qint64 oracleMs = 0;
    qint64 fileBytes = 0;      // the database file's size after the day
    DayFigures figures;
    QStringList events;        // what the Department's calendar did
};

// One operation as the report reads it.
struct ReportSample {
    QString kind;
    QString workstation;
    int day = 0;
    int week = 0;              // the simulated week, from 0
    bool solo = false;
    bool interactive = false;
    double latencyMs = 0;
    QString outcome;
    QString conflict;
};

}  // namespace simulate
