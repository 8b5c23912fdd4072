#pragma once

#include "OperationRecord.h"

#include <QDate>
#include <QList>
#include <QString>

namespace simulate {

// Placeholder until the checks after every day are written: the interface the coordinator calls.
struct OracleSettings {
    QString databasePath;
    QString user;
    QString password;
    QString departmentExe;
    QString departmentState;
};

struct Violation {
    int invariant = 0;
    QString text;
    QList<OperationRecord> cause;
};

struct DayFigures {
    qint64 oldestActive = 0;
    qint64 nextTransaction = 0;
    qint64 gap = 0;
    qint64 databaseBytes = 0;
};

class Oracle {
public:
    explicit Oracle(OracleSettings settings);
    // `allRecords`: the records of every day so far.
    QList<Violation> checkDay(int day, const QDate& date, const QList<OperationRecord>& allRecords);
    DayFigures figures();
    QList<Violation> checkYearEnd(const QString& workFolder, qint64& liveBytes, qint64& restoredBytes);

private:
    OracleSettings m_settings;
};

}  // namespace simulate
