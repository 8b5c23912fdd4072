#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace bench {

// The Department's stand-in on loopback with a publication of the benchmark's own. Start it
// before any database file is opened: a process started later would inherit the embedded
// engine's lock on an open file.
class BenchDepartment {
public:
    explicit BenchDepartment(const QJsonObject& publication);
    ~BenchDepartment();
    BenchDepartment(const BenchDepartment&) = delete;
    BenchDepartment& operator=(const BenchDepartment&) = delete;

    QString url() const;
    // Runs an operator command against the stand-in's state ("switch", "calls", ...) and gives its
    // standard output; throws when it fails.
    QByteArray operate(const QStringList& arguments) const;

private:
    QString state() const;

    QTemporaryDir m_dir;
    QProcess m_server;
    int m_port = 0;
};

// The demo publication (without its approved requests) with `medicines` medicines and, for each
// financing source, an allowed list of `listRows` rows in the actual period.
QJsonObject largePublication(int medicines, int listRows);

}  // namespace bench
