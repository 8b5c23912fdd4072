#pragma once

#include "WorkstationSeat.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace simulate {

// How one simulated program's day ended, as the coordinator saw its process.
struct ProcessOutcome {
    QString id;
    QString role;
    int exitCode = 0;
    bool crashed = false;
    bool timedOut = false;
    QString errors;         // what it wrote to stderr (and stdout)
    qint64 startedMs = 0;   // wall clock, ms since the epoch
    qint64 finishedMs = 0;

    bool failed() const { return crashed || timedOut || exitCode != 0; }
    QString describe() const;
};

// Starts `parvenox-simulate workstation ...` processes for a day and waits for them. Each gets
// its seat's settings file, its user's password in the environment, home folders of its own
// (as a workstation of its own machine has) and a day file of records; what it prints goes to
// logs/day-NNN-<id>.log of the run's folder.
class WorkstationLauncher {
public:
    struct Settings {
        QString simulateExe;
        QString outFolder;
        quint64 seed = 1;
        int operations = 10;
        int timeoutMs = 300000;
        int thinkMs = 500;
    };

    explicit WorkstationLauncher(Settings settings);

    // Starts all the seats' processes one right after the other (within a fraction of a second)
    // and waits until every one has ended; a process past the time-out is killed.
    QList<ProcessOutcome> runTogether(const QList<WorkstationSeat>& seats, int day, const QDate& date);

    // Called every `intervalMs` while a day's processes run (the coordinator samples the server's
    // transaction counters there: a transaction held open shows only while it is open).
    void setSampler(std::function<void()> sample, int intervalMs);

    QString recordsFile(int day, const QString& id) const;
    QString logFile(int day, const QString& id) const;

private:
    QStringList arguments(const WorkstationSeat& seat, int day, const QDate& date) const;

    Settings m_settings;
    std::function<void()> m_sample;
    int m_sampleIntervalMs = 1000;
};

}  // namespace simulate
