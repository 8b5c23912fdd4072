#pragma once

#include "ReportDay.h"
#include "ReportStatistics.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace simulate {

// The p95 of an interactive kind with every workstation at work against one workstation alone
// (the solo days of the same run).
struct GoalFigures {
    QString kind;
    int multiCount = 0;
    int soloCount = 0;
    double multiP95 = 0;
    double soloP95 = 0;
    double ratio = 0;  // multi / solo; 0 without a solo figure
};

// What a day of the run costs on average, by kind of day.
struct DayCost {
    int days = 0;
    double meanWorkstationsMs = 0;  // the processes' part: start, login, the day's work, exit
    double maxWorkstationsMs = 0;
    double meanStartSpreadMs = 0;
    double meanWholeDayMs = 0;      // with the Department's morning and evening, the night and the checks
};

// A chart file of the report and what it shows.
struct ReportChart {
    QString file;
    QString caption;
};

// Everything the report's files show, computed once from the collected days and samples.
struct ReportContent {
    quint64 seed = 0;
    int workstations = 0;
    int scale = 0;
    int operationsPerDay = 0;
    int days = 0;
    int soloDays = 0;
    QDate firstDate;
    QDate lastDate;
    QString stopped;  // why the run stopped early; empty when it ran to its end
    qint64 databaseCreateMs = 0;
    qint64 standInStartMs = 0;
    int operationsTotal = 0;
    QList<KindFigures> kinds;      // the days with every workstation at work
    QList<KindFigures> soloKinds;  // the solo days
    QList<GoalFigures> goals;
    QMap<QString, QMap<QString, int>> conflicts;  // conflict -> outcome -> count
    QList<ReportDay> dayList;
    QMap<int, QStringList> violations;            // day -> what was violated
    DayCost multiDayCost;
    DayCost soloDayCost;
    bool yearEndChecked = false;
    int yearEndViolations = 0;
    qint64 liveBytes = 0;
    qint64 restoredBytes = 0;
    QList<ReportChart> charts;
};

}  // namespace simulate
