#pragma once

#include "CoordinatorOptions.h"
#include "DepartmentCalendar.h"
#include "Oracle.h"
#include "Report.h"
#include "ServerDatabase.h"
#include "StandInProcess.h"
#include "ToolPaths.h"
#include "WorkstationLauncher.h"
#include "WorkstationSeat.h"

#include <QDate>
#include <QList>
#include <QTextStream>

#include <memory>

namespace simulate {

// `parvenox-simulate run`: the institution's database on the Firebird server, the Department's
// stand-in, and day after day the workstation processes, the sibling and the night, each day
// checked by the oracle. A violation stops the run with what led to it; the report is written
// whatever happens.
class Coordinator {
public:
    Coordinator(CoordinatorOptions options, const QString& simulateExe);
    ~Coordinator();

    // The process exit code: 0 when every day passed, 1 on a violation or a broken run.
    int run();

private:
    void prepare();
    void writeSettingsFiles() const;
    // False when the day met a violation (already printed and reported).
    bool runDay(int day, const QDate& date, bool solo);
    QList<ProcessOutcome> runWorkstations(int day, const QDate& date, bool solo, ReportDay& figures);
    QList<OperationRecord> readDayRecords(int day) const;
    bool stopOnViolations(int day, const QDate& date, const QList<Violation>& violations,
                          const QList<OperationRecord>& records, const QStringList& events);
    QList<WorkstationSeat> soloSeats() const;

    CoordinatorOptions m_options;
    ToolPaths m_tools;
    QTextStream m_out;
    QList<WorkstationSeat> m_seats;
    std::unique_ptr<StandInProcess> m_standIn;
    std::unique_ptr<ServerDatabase> m_database;
    std::unique_ptr<WorkstationLauncher> m_launcher;
    std::unique_ptr<DepartmentCalendar> m_calendar;
    std::unique_ptr<Oracle> m_oracle;
    std::unique_ptr<Report> m_report;
    Report::Facts m_facts;
    QList<OperationRecord> m_allRecords;  // every day's so far: the oracle judges a day against the year
};

}  // namespace simulate
