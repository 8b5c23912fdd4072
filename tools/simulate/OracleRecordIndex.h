#pragma once

#include "OperationRecord.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace simulate {

// The acknowledged operations of the year so far, indexed by the rows they changed, so a day's
// checks look at the rows that day touched and at every edit those rows ever had.
// Records arrive day by day (the coordinator hands over all of them each time); each day is
// indexed once.
class OracleRecordIndex {
public:
    struct Edit {
        int record = 0;  // index into records()
        int effect = 0;  // index into that record's effects
    };

    // Indexes the records of the days after the last indexed one, up to `day`.
    void addThrough(int day, const QList<OperationRecord>& allRecords);

    const QList<OperationRecord>& records() const { return m_records; }
    const OperationRecord& record(const Edit& edit) const { return m_records[edit.record]; }
    const Effect& effect(const Edit& edit) const { return m_records[edit.record].effects[edit.effect]; }

    // Rows (rowIdentity) that acknowledged effects of the day changed, and of every day.
    QStringList rowsTouchedOn(int day) const { return m_rowsByDay.value(day); }
    QStringList allRows() const { return m_edits.keys(); }
    const QList<Edit> edits(const QString& row) const { return m_edits.value(row); }

    // The acknowledged operations with effects on the table, in the order they were indexed.
    QList<int> recordsChanging(const QString& table) const { return m_byTable.value(table.toUpper()); }

    // The acknowledged operations that may have replaced the table's rows wholesale.
    QList<int> replacersOf(const QString& table) const { return m_replacers.value(table.toUpper()); }

private:
    int m_indexedThrough = -1;
    QList<OperationRecord> m_records;
    QHash<QString, QList<Edit>> m_edits;
    QHash<int, QStringList> m_rowsByDay;
    QHash<QString, QList<int>> m_replacers;
    QHash<QString, QList<int>> m_byTable;
};

}  // namespace simulate
