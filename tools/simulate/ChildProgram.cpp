/*
 * Runs one program to its end for a set-up step and returns what it wrote to standard output and
 * standard error, plus how long it took. A start failure, a timeout or a crash or non-zero exit
 * becomes a std::runtime_error whose text names the step; a failure's text also carries the
 * program's standard error.
 */
#include "ChildProgram.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <stdexcept>

namespace simulate {

ChildProgram::Result ChildProgram::run(const QString& program, const QStringList& arguments, int timeoutMs,
                                       const QProcessEnvironment& environment)
{
    // The step label is the program's file name and its first argument, so "/opt/bin/tool create
    // x" reads "tool create".
    const QString step = QFileInfo(program).fileName() + u' ' + arguments.value(0);
    QProcess process;
    process.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForStarted())
        throw std::runtime_error((step + QStringLiteral(": did not start")).toStdString());
    if (!process.waitForFinished(timeoutMs)) {
        // A process past its timeout is killed and then reaped before the throw, so it is not left
        // running. The message gives whole seconds: 600000 ms reads "600 s".
        process.kill();
        process.waitForFinished();
        throw std::runtime_error((step + QStringLiteral(": no end after %1 s").arg(timeoutMs / 1000)).toStdString());
    }
    // Both streams are read only after the process has ended.
    Result result{QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError()),
                  timer.elapsed()};
    // A crash counts as a failure even when its exit code happens to be 0.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(
            (step + QStringLiteral(" failed (exit %1):\n%2").arg(process.exitCode()).arg(result.errors)).toStdString());
    return result;
}

}  // namespace simulate
