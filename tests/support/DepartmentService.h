#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

// The Department's stand-in, running for the life of the object on a free loopback port with
// its own state file, published from the demo file (or another one).
class DepartmentService {
public:
    explicit DepartmentService(const QString& publishFile = QStringLiteral(PARVENOX_DEPARTMENT_DEMO));
    ~DepartmentService();

    int port() const { return m_port; }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/webservices").arg(m_port); }
    QString statePath() const { return m_dir.filePath(QStringLiteral("department.sqlite")); }

    // Runs an operator command on the state file ("--db" is added); returns its standard output.
    // A failing command fails the calling test.
    QString operate(QStringList arguments) const;

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    int m_port = 0;
};

}  // namespace testsupport
