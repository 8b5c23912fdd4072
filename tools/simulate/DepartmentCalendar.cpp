// Placeholder until the Department's calendar is written: the Department does nothing.
#include "DepartmentCalendar.h"

namespace simulate {

DepartmentCalendar::DepartmentCalendar(QString departmentExe, QString statePath, quint64 seed, QDate firstDay)
    : m_departmentExe(std::move(departmentExe)), m_statePath(std::move(statePath)), m_seed(seed), m_firstDay(firstDay)
{
}

void DepartmentCalendar::morning(int, const QDate&) {}

void DepartmentCalendar::evening(int, const QDate&) {}

QStringList DepartmentCalendar::takeEvents() { return {}; }

}  // namespace simulate
