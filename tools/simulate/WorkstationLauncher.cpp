/*
 * Starts one child process of this same simulate program per seat for a day and waits for all of
 * them in a local event loop. Each child gets an environment of its own with its password and home
 * folders, a log into which both its output channels are merged, and a fresh records file. The
 * finished and failed-to-start signals fill that seat's entry in the outcome list and count the
 * running processes down to quit the loop. A single-shot deadline can end the wait early; any
 * survivor is then killed and marked timed out, and each failed process's log is read back into
 * its outcome.
 */
#include "WorkstationLauncher.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <memory>
#include <vector>

#include <unistd.h>

namespace simulate {

namespace {

QString dayName(int day)
{
    // Zero-pads the day to at least three digits: day 7 gives "day-007" and day 1234 gives
    // "day-1234", so file names sort by day up to day 999.
    return QStringLiteral("day-%1").arg(day, 3, 10, QLatin1Char('0'));
}

QProcessEnvironment seatEnvironment(const WorkstationSeat& seat)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The demo password is the user's name, so the seat's user is passed, and through the
    // environment it never shows on the command line.
    environment.insert(QStringLiteral("PARVENOX_PASSWORD"), seat.user);
    // An inherited PARVENOX_INI is dropped; the child is told its settings file by --ini.
    environment.remove(QStringLiteral("PARVENOX_INI"));
    // Per-seat XDG folders keep the children from sharing configuration, cache, data and state, as
    // programs on separate machines would not.
    const QDir home(seat.folder + QStringLiteral("/home"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
    return environment;
}

QString readLog(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace

QString ProcessOutcome::describe() const
{
    QString what;
    if (timedOut)
        what = QStringLiteral("%1 (%2) was killed after running too long").arg(id, role);
    else if (crashed)
        what = QStringLiteral("%1 (%2) crashed").arg(id, role);
    else
        what = QStringLiteral("%1 (%2) ended with exit code %3").arg(id, role).arg(exitCode);
    return errors.isEmpty() ? what : what + QStringLiteral(":\n") + errors.trimmed();
}

WorkstationLauncher::WorkstationLauncher(Settings settings) : m_settings(std::move(settings))
{
    QDir(m_settings.outFolder).mkpath(QStringLiteral("records"));
    QDir(m_settings.outFolder).mkpath(QStringLiteral("logs"));
}

QString WorkstationLauncher::recordsFile(int day, const QString& id) const
{
    return QDir(m_settings.outFolder).filePath(QStringLiteral("records/%1-%2.jsonl").arg(dayName(day), id));
}

QString WorkstationLauncher::logFile(int day, const QString& id) const
{
    return QDir(m_settings.outFolder).filePath(QStringLiteral("logs/%1-%2.log").arg(dayName(day), id));
}

QStringList WorkstationLauncher::arguments(const WorkstationSeat& seat, int day, const QDate& date) const
{
    return {QStringLiteral("workstation"),
            QStringLiteral("--id"), seat.id,
            QStringLiteral("--role"), seat.role,
            QStringLiteral("--day"), QString::number(day),
            QStringLiteral("--today"), date.toString(Qt::ISODate),
            QStringLiteral("--seed"), QString::number(m_settings.seed),
            QStringLiteral("--operations"), QString::number(m_settings.operations),
            QStringLiteral("--think-ms"), QString::number(m_settings.thinkMs),
            QStringLiteral("--ini"), seat.settingsFile(),
            QStringLiteral("--user"), seat.user,
            QStringLiteral("--records"), recordsFile(day, seat.id),
            QStringLiteral("--work"), seat.folder + QStringLiteral("/files")};
}

void WorkstationLauncher::setSampler(std::function<void()> sample, int intervalMs)
{
    m_sample = std::move(sample);
    m_sampleIntervalMs = intervalMs;
}

QList<ProcessOutcome> WorkstationLauncher::runTogether(const QList<WorkstationSeat>& seats, int day, const QDate& date)
{
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);

    std::vector<std::unique_ptr<QProcess>> processes;
    QList<ProcessOutcome> outcomes;
    int running = 0;
    for (const WorkstationSeat& seat : seats) {
        QDir().mkpath(seat.folder + QStringLiteral("/files"));
        // The workstation appends its records, so a file left by an earlier run of the same day is
        // removed first.
        QFile::remove(recordsFile(day, seat.id));
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(seatEnvironment(seat));
        // Merged channels send stderr into the same log file, which readLog later turns into the
        // outcome's errors.
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->setStandardOutputFile(logFile(day, seat.id));
        // Out of the terminal's process group: Ctrl-C stops the run after this day, not
        // the workstations in the middle of it.
        process->setChildProcessModifier([] { ::setpgid(0, 0); });
        ProcessOutcome outcome;
        outcome.id = seat.id;
        outcome.role = seat.role;
        outcomes << outcome;
        // The handlers keep an index, not a reference, because later appends may reallocate the
        // list; outcomes and processes share this index.
        const qsizetype index = outcomes.size() - 1;
        QObject::connect(process.get(), &QProcess::finished, &loop,
                         [&outcomes, &running, &loop, index](int exitCode, QProcess::ExitStatus status) {
                             outcomes[index].finishedMs = QDateTime::currentMSecsSinceEpoch();
                             outcomes[index].exitCode = exitCode;
                             outcomes[index].crashed = status != QProcess::NormalExit;
                             if (--running == 0)
                                 loop.quit();
                         });
        QObject::connect(process.get(), &QProcess::errorOccurred, &loop,
                         [&outcomes, &running, &loop, index](QProcess::ProcessError error) {
                             // Only a failed start is counted here: other errors, such as a crash,
                             // are followed by finished, which does the counting, while a process
                             // that never started emits no finished.
                             if (error != QProcess::FailedToStart)
                                 return;
                             outcomes[index].finishedMs = QDateTime::currentMSecsSinceEpoch();
                             outcomes[index].crashed = true;
                             if (--running == 0)
                                 loop.quit();
                         });
        ++running;
        outcomes[index].startedMs = QDateTime::currentMSecsSinceEpoch();
        process->start(m_settings.simulateExe, arguments(seat, day, date));
        processes.push_back(std::move(process));
    }
    QTimer sampler;
    if (m_sample) {
        QObject::connect(&sampler, &QTimer::timeout, &loop, [this] { m_sample(); });
        sampler.start(m_sampleIntervalMs);
    }
    // With nothing running, no signal would quit the loop and it would sit until the deadline, so
    // it is skipped.
    if (running > 0) {
        deadline.start(m_settings.timeoutMs);
        loop.exec();
    }
    sampler.stop();
    for (std::size_t i = 0; i < processes.size(); ++i) {
        ProcessOutcome& outcome = outcomes[qsizetype(i)];
        if (processes[i]->state() != QProcess::NotRunning) {
            // The handlers are cut before the kill so that the killed process's finished signal
            // does not overwrite this outcome or touch the counter; it stays recorded as timed
            // out.
            QObject::disconnect(processes[i].get(), nullptr, &loop, nullptr);
            processes[i]->kill();
            processes[i]->waitForFinished(5000);
            outcome.timedOut = true;
            outcome.finishedMs = QDateTime::currentMSecsSinceEpoch();
        }
        // Only a failed process has its log read back, so describe shows, say, exit code 1
        // together with what the process printed.
        if (outcome.failed())
            outcome.errors = readLog(logFile(day, outcome.id));
    }
    return outcomes;
}

}  // namespace simulate
