#pragma once

#include <QString>

namespace files {

// The time display of a load: the share done, the time gone and an estimate of the time left
// from the pace so far.
struct ImportTimes {
    QString percent;    // "42%"
    QString elapsed;    // "0:01:05"
    QString remaining;  // "0:01:30"; empty before the first record
};

ImportTimes importTimes(qint64 position, qint64 maximum, qint64 elapsedMs);

// "H:mm:ss".
QString durationText(qint64 ms);

}  // namespace files
