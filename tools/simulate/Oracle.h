#pragma once

#include "OperationRecord.h"
#include "OracleViolation.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>

namespace simulate {

// The independent checker of the simulated year. After every day it reads the database through
// a connection of its own, with statements of its own, and the Department stand-in's state
// through the stand-in's command line, and holds them against what the workstations' operations
// said they did:
//   1 every acknowledged edit is in the database unless a later acknowledged edit replaced it;
//   2 no key twice, no person twice by the register's duplicate rules;
//   3 every register row marked sent is what the Department last received for it;
//   4 every summary request is the sum of its department requests;
//   5 every journalled change has its journal line;
//   6 the oldest active transaction stays close to the next one;
//   7 no user read the engine's English text;
//   8 (year end) the database is not much larger than a backup restored from it.
// Each day's checks look at the rows the day touched (1, 3, 5) or use grouping statements over
// indexed columns (2, 4), so a year of them stays short at any register size.
// Construct it before the first day: the register's state then is the baseline of check 2.
class Oracle {
public:
    explicit Oracle(OracleSettings settings);
    ~Oracle();
    Oracle(const Oracle&) = delete;
    Oracle& operator=(const Oracle&) = delete;

    // `allRecords`: the records of every day so far (those of earlier days are indexed once).
    QList<Violation> checkDay(int day, const QDate& date, const QList<OperationRecord>& allRecords);
    DayFigures figures();
    // The transaction gap of a sample taken while the workstations worked.
    QList<Violation> checkTransactionGap(const DayFigures& sample);
    // Also checks every edit of the year once more against the database as it ends.
    QList<Violation> checkYearEnd(const QString& workFolder, qint64& liveBytes, qint64& restoredBytes);

private:
    struct Parts;
    OracleSettings m_settings;
    std::unique_ptr<Parts> m_parts;
};

}  // namespace simulate
