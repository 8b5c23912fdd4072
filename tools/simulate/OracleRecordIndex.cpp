/*
 * Builds the record index one stretch of days at a time. Each addThrough call takes only the
 * acknowledged records of the days after m_indexedThrough up to `day` and appends them to
 * m_records. Their positions are filed under the tables they may replace, the tables they change
 * and each changed row, and each row is also listed under its day.
 */
#include "OracleRecordIndex.h"

#include "OracleValues.h"

namespace simulate {

void OracleRecordIndex::addThrough(int day, const QList<OperationRecord>& allRecords)
{
    // A repeated or earlier day does nothing, so handing over every record each day still indexes
    // each day once.
    if (day <= m_indexedThrough)
        return;
    for (const OperationRecord& record : allRecords) {
        if (record.day <= m_indexedThrough || record.day > day || !isAcknowledged(record.outcome))
            continue;
        const int index = int(m_records.size());
        m_records.append(record);
        for (const QString& table : record.replaces)
            m_replacers[table.toUpper()].append(index);
        QSet<QString> seen;
        QSet<QString> tables;
        for (int e = 0; e < record.effects.size(); ++e) {
            const QString table = record.effects[e].table.toUpper();
            if (!tables.contains(table)) {
                tables.insert(table);
                m_byTable[table].append(index);
            }
            const QString row = rowIdentity(record.effects[e].table, record.effects[e].key);
            m_edits[row].append({index, e});
            // `seen` keeps one record with several effects on a row from listing that row more
            // than once.
            if (!seen.contains(row)) {
                seen.insert(row);
                m_rowsByDay[record.day].append(row);
            }
        }
    }
    m_indexedThrough = day;
}

}  // namespace simulate
