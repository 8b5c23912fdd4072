#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace simulate {

// Placeholder until the Department's calendar is written: the interface the coordinator calls.
class DepartmentCalendar {
public:
    DepartmentCalendar(QString departmentExe, QString statePath, quint64 seed, QDate firstDay);
    void morning(int day, const QDate& date);
    void evening(int day, const QDate& date);
    QStringList takeEvents();

private:
    QString m_departmentExe;
    QString m_statePath;
    quint64 m_seed = 0;
    QDate m_firstDay;
};

}  // namespace simulate
