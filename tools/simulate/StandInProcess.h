#pragma once

#include <QProcess>
#include <QString>

namespace simulate {

// The Department's stand-in serving on a free loopback port for the whole run, with its state in
// a file of the run's folder that the calendar and the oracle change and read beside it. It is
// stopped (SIGTERM, then killed) when this object goes.
class StandInProcess {
public:
    StandInProcess(QString departmentExe, QString statePath);
    ~StandInProcess();
    StandInProcess(const StandInProcess&) = delete;
    StandInProcess& operator=(const StandInProcess&) = delete;

    // Publishes the demo references, then starts serving; throws std::runtime_error when the
    // server does not say where it listens.
    void start(const QString& publishFile);

    // The service address written into the institution's settings.
    QString url() const;
    const QString& statePath() const { return m_statePath; }

private:
    QString m_departmentExe;
    QString m_statePath;
    QProcess m_server;
    int m_port = 0;
};

}  // namespace simulate
