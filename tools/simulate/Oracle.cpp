// Placeholder until the checks after every day are written: finds nothing, measures nothing.
#include "Oracle.h"

namespace simulate {

Oracle::Oracle(OracleSettings settings) : m_settings(std::move(settings)) {}

QList<Violation> Oracle::checkDay(int, const QDate&, const QList<OperationRecord>&) { return {}; }

DayFigures Oracle::figures() { return {}; }

QList<Violation> Oracle::checkYearEnd(const QString&, qint64& liveBytes, qint64& restoredBytes)
{
    liveBytes = 0;
    restoredBytes = 0;
    return {};
}

}  // namespace simulate
