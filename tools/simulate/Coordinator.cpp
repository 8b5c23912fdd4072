#include "Coordinator.h"

#include "SimulatedYear.h"

#include "core/IniFile.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QMap>

#include <algorithm>
#include <csignal>

namespace simulate {

namespace {

// Ctrl-C or a TERM during a long run ends it after the day under way, so the report is written
// and the server's database removed. The workstation processes are in process groups of their
// own and finish their day undisturbed.
volatile std::sig_atomic_t g_stopAsked = 0;

// Only sets the flag; the day loop reads it before starting each day, so a day under way always
// finishes.
void askToStop(int)
{
    g_stopAsked = 1;
}

// How many of a workstation's last operations of the day a violation shows.
constexpr int kLastOperationsShown = 5;

// One line per operation: workstation, sequence number, kind, latency in ms and outcome, with the
// conflict and the error added only when present.
QString recordLine(const OperationRecord& record)
{
    QString line = QStringLiteral("%1 #%2 %3 %4 ms %5").arg(record.workstation).arg(record.seq).arg(record.kind)
                       .arg(qint64(record.latencyMs())).arg(outcomeName(record.outcome));
    if (!record.conflict.isEmpty())
        line += QStringLiteral(" conflict=") + record.conflict;
    if (!record.error.isEmpty())
        line += QStringLiteral(" error: ") + record.error;
    return line;
}

}  // namespace

// The run's facts start with the options; `prepare` adds the start-up timings later.
Coordinator::Coordinator(CoordinatorOptions options, const QString& simulateExe)
    : m_options(std::move(options)), m_tools(simulateExe), m_out(stdout)
{
    m_facts.seed = m_options.seed;
    m_facts.workstations = m_options.workstations;
    m_facts.scale = m_options.scale;
    m_facts.operationsPerDay = m_options.operations;
}

Coordinator::~Coordinator() = default;

void Coordinator::prepare()
{
    QDir out(m_options.outFolder);
    out.mkpath(QStringLiteral("."));
    // Records of an earlier run in the same folder would be read as this run's.
    QDir(out.filePath(QStringLiteral("records"))).removeRecursively();
    QDir(out.filePath(QStringLiteral("department"))).removeRecursively();
    out.mkpath(QStringLiteral("department"));

    QElapsedTimer timer;
    timer.start();
    m_standIn = std::make_unique<StandInProcess>(m_tools.department(),
                                                 out.filePath(QStringLiteral("department/state.sqlite")));
    m_standIn->start(m_tools.publishFile());
    m_facts.standInStartMs = timer.elapsed();
    m_out << "stand-in: " << m_standIn->url() << " (" << m_facts.standInStartMs << " ms)\n";
    m_out.flush();

    m_database = std::make_unique<ServerDatabase>(m_options.server, m_tools.admin(), m_options.keep);
    m_database->create(m_options.scale, m_standIn->url());
    m_database->keepOpenBetweenDays(m_options.serverPassword);
    m_facts.databaseCreateMs = m_database->createMs();
    m_out << "database: " << m_database->connectionPath() << ", scale " << m_options.scale << " ("
          << m_database->createMs() << " ms)\n";
    m_out.flush();

    m_seats = workstationSeats(m_options.workstations, m_options.outFolder);
    writeSettingsFiles();
    m_launcher = std::make_unique<WorkstationLauncher>(WorkstationLauncher::Settings{
        m_tools.simulate(), m_options.outFolder, m_options.seed, m_options.operations, 300000,
        m_options.thinkMs});
    m_calendar = std::make_unique<DepartmentCalendar>(m_tools.department(), m_standIn->statePath(), m_options.seed,
                                                      m_options.yearStart);
    m_oracle = std::make_unique<Oracle>(OracleSettings{m_database->connectionPath(), QStringLiteral("SYSDBA"),
                                                       m_options.serverPassword, m_tools.department(),
                                                       m_standIn->statePath()});
}

// The night and sibling seats get settings files too, although they are not in `m_seats`.
void Coordinator::writeSettingsFiles() const
{
    QList<WorkstationSeat> seats = m_seats;
    seats << siblingSeat(m_options.outFolder) << nightSeat(m_options.outFolder);
    for (const WorkstationSeat& seat : seats) {
        QDir().mkpath(seat.folder);
        // An old settings file is removed first, so nothing from an earlier run carries over
        // beside the three values written here.
        QFile::remove(seat.settingsFile());
        core::writeIniValue(seat.settingsFile(), QStringLiteral("DataBasePath"), m_database->connectionPath());
        core::writeIniValue(seat.settingsFile(), QStringLiteral("User"), QStringLiteral("SYSDBA"));
        core::writeIniValue(seat.settingsFile(), QStringLiteral("Password"), m_options.serverPassword);
        // The settings file holds the server's password, as a workstation's does: its owner only.
        QFile::setPermissions(seat.settingsFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

int Coordinator::run()
{
    // The report exists before `prepare` runs, so a failure while preparing can still be recorded
    // in it by the catch below.
    m_report = std::make_unique<Report>(QDir(m_options.outFolder).filePath(QStringLiteral("report")), m_facts);
    int exitCode = 0;
    std::signal(SIGINT, askToStop);
    std::signal(SIGTERM, askToStop);
    try {
        prepare();
        m_report->setFacts(m_facts);
        const SimulatedYear year(m_options.yearStart);
        // Solo days come first in the same list, so the loop asks for the solo days plus either
        // the whole year's count or --days.
        const QList<QDate> dates = m_options.wholeYear ? year.workingDays(m_options.soloDays + int(year.wholeYear().size()))
                                                       : year.workingDays(m_options.soloDays + m_options.days);
        m_out << "days: " << m_options.soloDays << " solo + " << dates.size() - m_options.soloDays << " with "
              << m_options.workstations << " workstations, " << dates.first().toString(Qt::ISODate) << " .. "
              << dates.last().toString(Qt::ISODate) << "\n";
        m_out.flush();
        bool passed = true;
        int day = 0;
        // The loop ends after the first failed day, and `day` is still incremented for it.
        // Likewise, when the stop flag is seen, `day` is one past the last day run: after days 0,
        // 1 and 2 it is 3, so the message below says "after day 2".
        for (; passed && !g_stopAsked && day < dates.size(); ++day)
            passed = runDay(day, dates.at(day), day < m_options.soloDays);
        // A violation already printed its own stop, so only a pass cut short by a signal is
        // reported as an interruption, and it still fails the run.
        if (passed && g_stopAsked) {
            const QString why = day == 0 ? QStringLiteral("interrupted before the first day")
                                         : QStringLiteral("interrupted after day %1").arg(day - 1);
            m_out << why << "\n";
            m_report->setStopped(why);
            passed = false;
        } else if (passed) {
            qint64 liveBytes = 0;
            qint64 restoredBytes = 0;
            // Beside the database, where the server's user may write too (the backup and restore),
            // and gone with it.
            const QString yearEndFolder = QDir(m_database->folder()).filePath(QStringLiteral("year-end"));
            QDir().mkpath(yearEndFolder);
            QFile::setPermissions(yearEndFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                     | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
            const QList<Violation> violations = m_oracle->checkYearEnd(yearEndFolder, liveBytes, restoredBytes);
            m_report->setYearEnd(liveBytes, restoredBytes, int(violations.size()));
            // The year-end check counts as the last day for the report and the replay command,
            // with no records or events to show.
            passed = !stopOnViolations(int(dates.size()) - 1, dates.last(), violations, {}, {});
        }
        exitCode = passed ? 0 : 1;
    } catch (const std::exception& error) {
        m_out << "the run stopped: " << QString::fromUtf8(error.what()) << "\n";
        m_report->setStopped(QString::fromUtf8(error.what()));
        exitCode = 1;
    }
    const QString reportFolder = QDir(m_options.outFolder).filePath(QStringLiteral("report"));
    // Writing the report is tried even after an exception in the run; failing to write it also
    // makes the exit code 1.
    try {
        m_report->write();
        m_out << "report: " << reportFolder << "/index.html\n";
    } catch (const std::exception& error) {
        m_out << "the report was not written: " << QString::fromUtf8(error.what()) << "\n";
        exitCode = 1;
    }
    m_out.flush();
    return exitCode;
}

// The first seat of each role, in `m_seats` order: with roles A, A, B it gives the first and third
// seats.
QList<WorkstationSeat> Coordinator::soloSeats() const
{
    QList<WorkstationSeat> seats;
    QStringList roles;
    for (const WorkstationSeat& seat : m_seats)
        if (!roles.contains(seat.role)) {
            roles << seat.role;
            seats << seat;
        }
    return seats;
}

QList<ProcessOutcome> Coordinator::runWorkstations(int day, const QDate& date, bool solo, ReportDay& figures)
{
    QList<ProcessOutcome> outcomes;
    // On a solo day each chosen seat and the sibling run one after another, so `workstationsMs` is
    // the sum of their own run times.
    if (solo) {
        // One at a time: each meets nobody, which is the baseline its latency is compared with.
        const QList<WorkstationSeat> seats = soloSeats() + QList<WorkstationSeat>{siblingSeat(m_options.outFolder)};
        for (const WorkstationSeat& seat : seats) {
            const QList<ProcessOutcome> alone = m_launcher->runTogether({seat}, day, date);
            figures.workstationsMs += alone.first().finishedMs - alone.first().startedMs;
            outcomes << alone;
        }
        return outcomes;
    }
    // All seats and the sibling start together; the day's time is the wall span from the earliest
    // start to the latest end. Starts at 100 and 130 with ends at 900 and 1200 give 1100 ms, with
    // a start spread of 30 ms.
    outcomes = m_launcher->runTogether(m_seats + QList<WorkstationSeat>{siblingSeat(m_options.outFolder)}, day, date);
    qint64 firstStart = outcomes.first().startedMs, lastStart = firstStart, lastEnd = 0;
    for (const ProcessOutcome& outcome : outcomes) {
        firstStart = std::min(firstStart, outcome.startedMs);
        lastStart = std::max(lastStart, outcome.startedMs);
        lastEnd = std::max(lastEnd, outcome.finishedMs);
    }
    figures.workstationsMs = lastEnd - firstStart;
    figures.startSpreadMs = lastStart - firstStart;
    return outcomes;
}

bool Coordinator::runDay(int day, const QDate& date, bool solo)
{
    ReportDay figures;
    figures.day = day;
    figures.date = date;
    figures.solo = solo;
    QElapsedTimer timer;
    timer.start();
    m_calendar->morning(day, date);
    figures.morningMs = timer.restart();

    // The widest gap between the oldest active and the next transaction while the day's work ran:
    // after the day every process has ended and its transactions with it.
    DayFigures widest;
    // The sampler is installed only for the workstation run and removed after it with an empty
    // function. With `>=`, a later sample with the same gap replaces an earlier one.
    m_launcher->setSampler(
        [this, &widest] {
            try {
                const DayFigures sample = m_oracle->figures();
                if (sample.gap >= widest.gap)
                    widest = sample;
            } catch (const std::exception&) {
                // A sample the server could not give is skipped; the check after the day still runs.
            }
        },
        1000);
    QList<ProcessOutcome> outcomes = runWorkstations(day, date, solo, figures);
    m_launcher->setSampler({}, 1000);
    // The slowest process is picked before the night seat's outcome is appended, so it is always a
    // workstation or the sibling.
    for (const ProcessOutcome& outcome : outcomes)
        if (outcome.finishedMs - outcome.startedMs > figures.slowestProcessMs) {
            figures.slowestProcessMs = outcome.finishedMs - outcome.startedMs;
            figures.slowestProcess = outcome.id;
        }
    timer.restart();
    // The night seat runs alone, after every workstation has ended.
    outcomes << m_launcher->runTogether({nightSeat(m_options.outFolder)}, day, date);
    figures.nightMs = timer.restart();

    m_calendar->evening(day, date);
    figures.eveningMs = timer.restart();
    figures.events = m_calendar->takeEvents();

    QList<Violation> violations;
    // A failed process becomes a violation with invariant 0, which `stopOnViolations` prints
    // without an invariant number.
    for (const ProcessOutcome& outcome : outcomes)
        if (outcome.failed()) {
            violations << Violation{0, outcome.describe(), {}};
            ++figures.failedProcesses;
        }
    const QList<OperationRecord> records = readDayRecords(day);
    // Today's records join the run's list before the check, so the oracle judges the day against
    // every day so far.
    m_allRecords << records;
    violations << m_oracle->checkDay(day, date, m_allRecords);
    figures.figures = m_oracle->figures();
    // When a sample taken during the day saw a wider gap than the figures taken after it, that gap
    // is checked too and takes over the day's reported figures.
    if (widest.gap > figures.figures.gap) {
        violations << m_oracle->checkTransactionGap(widest);
        figures.figures.oldestActive = widest.oldestActive;
        figures.figures.nextTransaction = widest.nextTransaction;
        figures.figures.gap = widest.gap;
    }
    figures.oracleMs = timer.restart();
    figures.records = int(records.size());
    // The reported violation count leaves out the failed processes, which `failedProcesses`
    // counts.
    figures.violations = int(violations.size()) - figures.failedProcesses;
    figures.fileBytes = m_database->fileBytes();
    m_report->addDay(figures, records);

    // `arg` fills the lowest placeholder still left, so the calls follow %1 to %9 in order, even
    // though %8 and %9 stand earlier in the text than %6 and %7.
    m_out << QStringLiteral("day %1 %2%3: %4 operations, processes %5 ms (slowest %8 %9 ms), whole day %6 ms%7\n")
                 .arg(day, 3)
                 .arg(date.toString(Qt::ISODate), solo ? QStringLiteral(" solo") : QString())
                 .arg(records.size())
                 .arg(figures.workstationsMs)
                 .arg(figures.morningMs + figures.workstationsMs + figures.nightMs + figures.eveningMs + figures.oracleMs)
                 .arg(violations.isEmpty() ? QString() : QStringLiteral(", %1 VIOLATIONS").arg(violations.size()))
                 .arg(figures.slowestProcess)
                 .arg(figures.slowestProcessMs);
    m_out.flush();
    return !stopOnViolations(day, date, violations, records, figures.events);
}

QList<OperationRecord> Coordinator::readDayRecords(int day) const
{
    // Records are read for every seat in the same order the settings were written, sibling and
    // night included.
    QList<WorkstationSeat> seats = m_seats;
    seats << siblingSeat(m_options.outFolder) << nightSeat(m_options.outFolder);
    QList<OperationRecord> records;
    for (const WorkstationSeat& seat : seats)
        records << readRecords(m_launcher->recordsFile(day, seat.id));
    return records;
}

// Returns true when there is at least one violation. It records the stop in the report and prints
// each violation with its causes, the Department's events and each workstation's last operations.
bool Coordinator::stopOnViolations(int day, const QDate& date, const QList<Violation>& violations,
                                   const QList<OperationRecord>& records, const QStringList& events)
{
    if (violations.isEmpty())
        return false;
    m_report->addViolations(day, violations);
    m_report->setStopped(QStringLiteral("%1 violations on day %2 (%3)").arg(violations.size()).arg(day).arg(date.toString(Qt::ISODate)));
    m_out << "\nVIOLATION: seed " << m_options.seed << ", day " << day << " (" << date.toString(Qt::ISODate) << ")\n";
    for (const Violation& violation : violations) {
        m_out << "- " << (violation.invariant > 0 ? QStringLiteral("invariant %1: ").arg(violation.invariant) : QString())
              << violation.text << "\n";
        for (const OperationRecord& cause : violation.cause)
            m_out << "    cause: " << QString::fromUtf8(QJsonDocument(toJson(cause)).toJson(QJsonDocument::Compact)) << "\n";
    }
    if (!events.isEmpty())
        m_out << "the Department's day:\n    " << events.join(QStringLiteral("\n    ")) << "\n";
    // QMap keeps the workstations sorted by name; each shows at most its last five records, so
    // with 12 records `mid(7)` shows the records at positions 7 to 11.
    QMap<QString, QList<OperationRecord>> byWorkstation;
    for (const OperationRecord& record : records)
        byWorkstation[record.workstation] << record;
    if (!byWorkstation.isEmpty())
        m_out << "the last operations of the day:\n";
    for (auto it = byWorkstation.cbegin(); it != byWorkstation.cend(); ++it)
        for (const OperationRecord& record : it.value().mid(std::max<qsizetype>(0, it.value().size() - kLastOperationsShown)))
            m_out << "    " << recordLine(record) << "\n";
    m_out << "records: " << QDir(m_options.outFolder).filePath(QStringLiteral("records")) << "\n";
    // `day` counts from 0, so day + 1 days are replayed to reach the failing day again.
    m_out << "повторить: " << m_options.replayCommand(day + 1) << " (the same seed reaches the same day)\n";
    m_out.flush();
    return true;
}

}  // namespace simulate
