#include "InvariantSentAsReceived.h"

#include "OracleReceivedRegister.h"
#include "OracleRecordIndex.h"
#include "OracleRowReader.h"
#include "OracleValues.h"

#include <QHash>
#include <QSet>

namespace simulate {
namespace {

// The upload writes the uploading institution whatever the row holds, and the row version is
// the upload's own bookkeeping: neither is the row's data.
bool comparedField(const QString& field)
{
    return field != QLatin1String("LPU_ID");
}

}  // namespace

InvariantSentAsReceived::InvariantSentAsReceived(const OracleReceivedRegister& received, const OracleRecordIndex& index,
                                                 OracleRowReader& rows)
    : m_received(received), m_index(index), m_rows(rows)
{
}

QList<OperationRecord> InvariantSentAsReceived::causeOf(const QString& identity) const
{
    QList<OperationRecord> cause;
    for (const OracleRecordIndex::Edit& edit : m_index.edits(identity))
        cause.append(m_index.record(edit));
    // The uploads themselves: the night's operations of the register.
    for (const OperationRecord& record : m_index.records()) {
        if (record.role == QLatin1String("night") && !cause.isEmpty() && record.day == cause.last().day)
            cause.append(record);
    }
    return cause;
}

QList<Violation> InvariantSentAsReceived::check(const QStringList& receivedRows, const QStringList& touchedRows)
{
    // table -> keys to read, and which identity each key stands for.
    QHash<QString, QList<QVariantMap>> keys;
    QSet<QString> wanted;
    auto want = [&](const QString& identity, const QString& table, const QVariantMap& key) {
        if (wanted.contains(identity) || OracleReceivedRegister::keyColumnOf(table).isEmpty())
            return;
        wanted.insert(identity);
        keys[table.toUpper()].append(key);
    };
    for (const QString& identity : receivedRows) {
        const OracleReceivedRegister::Row row = m_received.rows().value(identity);
        want(identity, row.table, {{row.key, row.fields.value(row.key)}});
    }
    for (const QString& identity : touchedRows) {
        const QList<OracleRecordIndex::Edit> edits = m_index.edits(identity);
        if (!edits.isEmpty())
            want(identity, m_index.effect(edits.first()).table, m_index.effect(edits.first()).key);
    }

    QList<Violation> violations;
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        const QHash<QString, QVariantMap> stored = m_rows.read(it.key(), it.value());
        for (auto row = stored.begin(); row != stored.end(); ++row)
            violations += compare(row.key(), row.value());
    }
    return violations;
}

QList<Violation> InvariantSentAsReceived::compare(const QString& identity, const QVariantMap& stored)
{
    const bool dataSent = stored.value(QStringLiteral("STATUS")).toInt() != 0;
    const bool filesSent = stored.contains(QStringLiteral("STATUS_TEXT")) && stored.value(QStringLiteral("STATUS_TEXT")).toInt() != 0;
    if (!dataSent && !filesSent)
        return {};  // new or changed since: waiting for the next upload
    auto received = m_received.rows().constFind(identity);
    if (received == m_received.rows().constEnd()) {
        // Rows marked before the year began (a seeded register) were never sent to this
        // stand-in; a row whose data changed this year was unmarked by that change and can only
        // be marked again by an upload that sent it. An operation that saved a row unchanged
        // left it as it was, so the row's own change time decides, not the records.
        // TS tells of the row's data; a scheme's files marked long ago beside data changed
        // this year (and waiting) prove nothing.
        const QDateTime changed = stored.value(QStringLiteral("TS")).toDateTime();
        if (!dataSent || !m_yearStart.isValid() || !changed.isValid() || changed < m_yearStart)
            return {};
        return {Violation{3, QStringLiteral("row %1 is marked sent but the Department never received it").arg(identity),
                          causeOf(identity)}};
    }
    QStringList differences;
    for (auto it = received->fields.begin(); it != received->fields.end(); ++it) {
        const QString& field = it.key();
        if (!comparedField(field) || !stored.contains(field))
            continue;
        const bool isFile = field == QLatin1String("TEXT");
        if ((isFile && !filesSent) || (!isFile && !dataSent))
            continue;
        if (!sameValue(stored.value(field), it.value()))
            differences << QStringLiteral("%1: database %2, received %3")
                               .arg(field, canonicalValue(stored.value(field)).left(60), canonicalValue(it.value()).left(60));
    }
    if (differences.isEmpty())
        return {};
    return {Violation{3,
                      QStringLiteral("row %1 is marked sent but differs from what the Department last received (batch %2): %3")
                          .arg(identity)
                          .arg(received->batch)
                          .arg(differences.join(QStringLiteral("; "))),
                      causeOf(identity)}};
}

}  // namespace simulate
