/*
 * Turns a load's position and elapsed time into the percent, elapsed and remaining texts.
 */
#include "files/import/ImportTiming.h"

#include <cmath>

namespace files {

QString durationText(qint64 ms)
{
    // Negative times count as 0, and hours are neither wrapped nor padded: 65000 ms gives 0:01:05.
    const qint64 seconds = std::max<qint64>(ms, 0) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

ImportTimes importTimes(qint64 position, qint64 maximum, qint64 elapsedMs)
{
    ImportTimes times;
    const double share = maximum > 0 ? double(position) / double(maximum) : 0.0;
    times.percent = QString::number(std::lround(share * 100)) + QLatin1Char('%');
    times.elapsed = durationText(elapsedMs);
    // The remaining time extrapolates the pace so far: 30 of 100 records in 30000 ms leaves 70000
    // ms, shown as 0:01:10.
    if (position > 0)
        times.remaining = durationText((maximum - position) * elapsedMs / position);
    return times;
}

}  // namespace files
