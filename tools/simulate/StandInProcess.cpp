#include "StandInProcess.h"

#include "ChildProgram.h"

#include <csignal>
#include <stdexcept>

#include <sys/prctl.h>
#include <unistd.h>

namespace simulate {

StandInProcess::StandInProcess(QString departmentExe, QString statePath)
    : m_departmentExe(std::move(departmentExe)), m_statePath(std::move(statePath))
{
}

StandInProcess::~StandInProcess()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(10000)) {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
}

void StandInProcess::start(const QString& publishFile)
{
    ChildProgram::run(m_departmentExe, {QStringLiteral("publish"), QStringLiteral("--db"), m_statePath, publishFile});
    // Its call log is not read by the run; stderr would only fill the pipe.
    m_server.setStandardErrorFile(QProcess::nullDevice());
    // A coordinator that is killed (or whose output pipe closes) must not leave a server behind;
    // Ctrl-C reaches the coordinator alone, which stops the server when it has finished the day.
    m_server.setChildProcessModifier([] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    });
    m_server.start(m_departmentExe, {QStringLiteral("serve"), QStringLiteral("--db"), m_statePath, QStringLiteral("--port"),
                                     QStringLiteral("0")});
    if (!m_server.waitForStarted())
        throw std::runtime_error("the Department's stand-in did not start");
    while (!m_server.canReadLine()) {
        if (!m_server.waitForReadyRead(15000))
            throw std::runtime_error("the Department's stand-in did not say where it listens");
    }
    const QString line = QString::fromUtf8(m_server.readLine()).trimmed();
    const QString prefix = QStringLiteral("listening on ");
    m_port = line.startsWith(prefix) ? line.mid(prefix.size()).toInt() : 0;
    if (m_port <= 0)
        throw std::runtime_error(("the Department's stand-in said: " + line).toStdString());
}

QString StandInProcess::url() const
{
    return QStringLiteral("http://127.0.0.1:%1/webservices/service.asmx").arg(m_port);
}

}  // namespace simulate
