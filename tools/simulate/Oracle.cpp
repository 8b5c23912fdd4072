#include "Oracle.h"

#include "InvariantEditsKept.h"
#include "InvariantEngineText.h"
#include "InvariantJournalled.h"
#include "InvariantNoDuplicates.h"
#include "InvariantRestoredSize.h"
#include "InvariantSentAsReceived.h"
#include "InvariantSummarySums.h"
#include "InvariantTransactionGap.h"
#include "OracleReceivedRegister.h"
#include "OracleRecordIndex.h"
#include "OracleRowReader.h"

#include "db/Database.h"
#include "db/Statement.h"

#include <exception>

namespace simulate {

struct Oracle::Parts {
    explicit Parts(const OracleSettings& settings)
        : received(settings.departmentExe, settings.departmentState),
          rows(database),
          edits(index, rows),
          duplicates(database),
          sent(received, index, rows),
          summaries(database),
          journal(database, index, rows),
          gap(database)
    {
        database.connect({settings.databasePath, settings.user.isEmpty() ? QStringLiteral("SYSDBA") : settings.user,
                          settings.password});
    }

    db::Database database;
    OracleRecordIndex index;
    OracleReceivedRegister received;
    OracleRowReader rows;
    InvariantEditsKept edits;
    InvariantNoDuplicates duplicates;
    InvariantSentAsReceived sent;
    InvariantSummarySums summaries;
    InvariantJournalled journal;
    InvariantTransactionGap gap;
    InvariantEngineText engineText;
};

Oracle::Oracle(OracleSettings settings) : m_settings(std::move(settings)), m_parts(std::make_unique<Parts>(m_settings))
{
    m_parts->duplicates.takeBaseline();
    m_parts->sent.setYearStart(
        db::Statement(m_parts->database, QStringLiteral("select current_timestamp from RDB$DATABASE")).scalar().toDateTime());
    m_parts->database.transaction().commit();
}

Oracle::~Oracle() = default;

QList<Violation> Oracle::checkDay(int day, const QDate& date, const QList<OperationRecord>& allRecords)
{
    Parts& parts = *m_parts;
    parts.index.addThrough(day, allRecords);
    QList<Violation> violations;
    // The engine's texts first: they need no database, and a run stopped by another check
    // still reports them.
    violations += parts.engineText.check(day, allRecords);
    try {
        // One transaction for the day's reads: every check sees the same committed state.
        parts.database.transaction().commit();
        const QStringList touched = parts.index.rowsTouchedOn(day);
        violations += parts.edits.check(touched);
        violations += parts.duplicates.check(parts.index);
        violations += parts.sent.check(parts.received.update(), touched);
        violations += parts.summaries.check(parts.index);
        violations += parts.journal.check(day, date);
        parts.database.transaction().commit();
        violations += parts.gap.check(parts.gap.figures());
    } catch (const std::exception& error) {
        // A check that cannot run is a finding too: the run must not go on unchecked.
        violations.append({0, QStringLiteral("the oracle could not check day %1: %2").arg(day).arg(QString::fromLocal8Bit(error.what())),
                           {}});
        parts.database.transaction().rollback();
    }
    return violations;
}

DayFigures Oracle::figures()
{
    return m_parts->gap.figures();
}

QList<Violation> Oracle::checkTransactionGap(const DayFigures& sample)
{
    return m_parts->gap.check(sample);
}

QList<Violation> Oracle::checkYearEnd(const QString& workFolder, qint64& liveBytes, qint64& restoredBytes)
{
    Parts& parts = *m_parts;
    QList<Violation> violations;
    try {
        parts.database.transaction().commit();
        violations += parts.edits.check(parts.index.allRows());
        // gbak works through its own attachment; a plain path is the embedded engine's, which
        // lets one process at a time open the file, so the oracle steps aside meanwhile.
        parts.database.disconnect();
        InvariantRestoredSize restored(m_settings);
        violations += restored.check(workFolder, liveBytes, restoredBytes);
        parts.database.connect(parts.database.params());
    } catch (const std::exception& error) {
        violations.append({0, QStringLiteral("the oracle could not check the year's end: %1").arg(QString::fromLocal8Bit(error.what())), {}});
        if (!parts.database.isConnected())
            parts.database.connect(parts.database.params());
    }
    return violations;
}

}  // namespace simulate
