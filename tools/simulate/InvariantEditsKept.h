#pragma once

#include "OracleViolation.h"

#include <QStringList>

namespace simulate {

class OracleRecordIndex;
class OracleRowReader;

// Every acknowledged edit is in the database unless a later acknowledged edit replaced it.
// The edits of one row are ordered by time; the last one and every edit whose interval overlaps
// it ran concurrently, so the database may hold any of them (field by field: an edit only
// speaks for the columns it set). A row whose last edits all deleted it must be absent; one
// whose last edits all kept it must be present.
class InvariantEditsKept {
public:
    InvariantEditsKept(const OracleRecordIndex& index, OracleRowReader& rows);

    QList<Violation> check(const QStringList& rowIdentities);

private:
    QList<Violation> checkRow(const QString& row, const QVariantMap* stored);
    bool exempt(int recordIndex, const QString& table) const;
    bool isApprovedCopy(const QString& table, const QVariantMap& stored);

    const OracleRecordIndex& m_index;
    OracleRowReader& m_rows;
};

}  // namespace simulate
