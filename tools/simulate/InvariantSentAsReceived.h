#pragma once

#include "OracleViolation.h"

#include <QDateTime>
#include <QStringList>

namespace simulate {

class OracleReceivedRegister;
class OracleRecordIndex;
class OracleRowReader;

// Every register row marked as sent (STATUS, and STATUS_TEXT for a scheme's files, other than 0)
// holds exactly what the Department last received for its key. A row changed after its upload
// is 0 again (the tables' triggers see to it) and simply waits for the next one. A row whose data
// changed this year and that is marked sent must have been received since.
// Checked for the rows that arrived at the Department since the last check and those that the
// day's operations touched.
class InvariantSentAsReceived {
public:
    InvariantSentAsReceived(const OracleReceivedRegister& received, const OracleRecordIndex& index, OracleRowReader& rows);

    // The server's clock when the year began: a row whose data changed since (its TS, kept by
    // the table's trigger) and that is marked sent must have been received.
    void setYearStart(const QDateTime& moment) { m_yearStart = moment; }

    QList<Violation> check(const QStringList& receivedRows, const QStringList& touchedRows);

private:
    QList<Violation> compare(const QString& identity, const QVariantMap& stored);
    QList<OperationRecord> causeOf(const QString& identity) const;

    const OracleReceivedRegister& m_received;
    const OracleRecordIndex& m_index;
    OracleRowReader& m_rows;
    QDateTime m_yearStart;
};

}  // namespace simulate
