#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace simulate {

// The Department's operator at the stand-in's command line: one process per command on the
// state file, while the server keeps running and reads the file afresh on each call.
class DepartmentCalendarOperator {
public:
    DepartmentCalendarOperator(QString departmentExe, QString statePath);

    // Runs `parvenox-department COMMAND --db STATE ARGUMENTS...` and returns its standard
    // output. A command that fails is a fault of the simulation itself: std::runtime_error with
    // the command and its message.
    QByteArray run(const QString& command, const QStringList& arguments = {});

    QString statePath() const { return m_statePath; }
    int commandsRun() const { return m_commandsRun; }

private:
    QString m_departmentExe;
    QString m_statePath;
    int m_commandsRun = 0;
};

}  // namespace simulate
