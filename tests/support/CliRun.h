#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testsupport {

struct CliRun {
    int exitCode = -1;  // -1 when the program crashed or did not end in time
    QString errors;     // what it wrote to standard error
};

// parvenox-cli run as a scheduler runs it: the given settings file, the user's password in the
// environment, nothing read from the terminal. The including test target defines
// PARVENOX_CLI_EXE.
inline CliRun runCli(const QString& settingsFile, const QString& user, const QString& password, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PARVENOX_PASSWORD"), password);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PARVENOX_CLI_EXE),
                  QStringList{QStringLiteral("--ini"), settingsFile, QStringLiteral("--user"), user} + arguments);
    const bool ended = process.waitForFinished(120000);
    return {ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace testsupport
