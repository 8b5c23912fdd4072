/*
 * Runs the department executable once per command, always passing the command and --db with the
 * state path before the caller's arguments. It waits up to two minutes and returns standard
 * output, or throws std::runtime_error naming the command and arguments. Each started command is
 * counted.
 */
#include "DepartmentCalendarOperator.h"

#include <QProcess>

#include <stdexcept>
#include <utility>

namespace simulate {

namespace {

// A publish of every list or a `received` of a long year stays well within this.
constexpr int kCommandMilliseconds = 120000;

}  // namespace

DepartmentCalendarOperator::DepartmentCalendarOperator(QString departmentExe, QString statePath)
    : m_departmentExe(std::move(departmentExe)), m_statePath(std::move(statePath))
{
}

QByteArray DepartmentCalendarOperator::run(const QString& command, const QStringList& arguments)
{
    QProcess process;
    process.start(m_departmentExe, QStringList{command, QStringLiteral("--db"), m_statePath} + arguments);
    // Counted as soon as the start is requested, before it is known whether the process ran.
    ++m_commandsRun;
    const bool finished = process.waitForFinished(kCommandMilliseconds);
    const QByteArray output = process.readAllStandardOutput();
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // Standard error gives the reason only for a process that finished; otherwise QProcess's
        // own error text is used.
        const QString why = finished ? QString::fromUtf8(process.readAllStandardError()).trimmed()
                                     : QStringLiteral("did not finish: ") + process.errorString();
        throw std::runtime_error(QStringLiteral("the Department stand-in's %1 %2 failed: %3")
                                     .arg(command, arguments.join(QLatin1Char(' ')), why)
                                     .toStdString());
    }
    return output;
}

}  // namespace simulate
