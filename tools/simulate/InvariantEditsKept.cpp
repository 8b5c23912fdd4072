#include "InvariantEditsKept.h"

#include "OracleRecordIndex.h"
#include "OracleRowReader.h"
#include "OracleValues.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>

namespace simulate {
namespace {

using Edit = OracleRecordIndex::Edit;

bool overlaps(const OperationRecord& a, const OperationRecord& b)
{
    return a.startMs <= b.endMs && b.startMs <= a.endMs;
}

QString shownValue(const QVariant& value)
{
    const QString text = canonicalValue(value);
    return text.isNull() ? QStringLiteral("null") : u'"' + text.left(80) + u'"';
}

}  // namespace

InvariantEditsKept::InvariantEditsKept(const OracleRecordIndex& index, OracleRowReader& rows) : m_index(index), m_rows(rows) {}

bool InvariantEditsKept::exempt(int recordIndex, const QString& table) const
{
    // A load that may replace a table's rows wholesale (an import, a reference refill) may have
    // overwritten every edit of that table made before it ended: such edits promise nothing any
    // more. The load's own edits and those made after it still count.
    const OperationRecord& edit = m_index.records()[recordIndex];
    for (const int replacer : m_index.replacersOf(table)) {
        const OperationRecord& load = m_index.records()[replacer];
        if (replacer != recordIndex && edit.startMs <= load.endMs)
            return true;
    }
    return false;
}

bool InvariantEditsKept::isApprovedCopy(const QString& table, const QVariantMap& stored)
{
    QVariantMap request = stored;
    if (table.compare(QLatin1String("REQUEST_LS"), Qt::CaseInsensitive) == 0) {
        const QVariantMap key{{QStringLiteral("ID"), stored.value(QStringLiteral("REQUESTID"))}};
        const QHash<QString, QVariantMap> parents = m_rows.read(QStringLiteral("REQUEST"), {key});
        if (parents.isEmpty())
            return false;
        request = parents.begin().value();
    } else if (table.compare(QLatin1String("REQUEST"), Qt::CaseInsensitive) != 0) {
        return false;
    }
    return request.value(QStringLiteral("COMMON")).toString().trimmed() == QLatin1String("+")
        && !request.value(QStringLiteral("DEPCHANGED")).isNull() && request.value(QStringLiteral("TS_SEND")).isNull();
}

QList<Violation> InvariantEditsKept::check(const QStringList& rowIdentities)
{
    // One batch of reads per table.
    QHash<QString, QList<QVariantMap>> keysByTable;
    QSet<QString> unique;
    for (const QString& row : rowIdentities) {
        if (unique.contains(row))
            continue;
        unique.insert(row);
        const QList<Edit> edits = m_index.edits(row);
        if (edits.isEmpty())
            continue;
        const Effect& effect = m_index.effect(edits.first());
        keysByTable[effect.table.toUpper()].append(effect.key);
    }
    QHash<QString, QVariantMap> stored;
    for (auto it = keysByTable.begin(); it != keysByTable.end(); ++it)
        stored.insert(m_rows.read(it.key(), it.value()));

    QList<Violation> violations;
    for (const QString& row : unique) {
        auto found = stored.constFind(row);
        violations += checkRow(row, found == stored.constEnd() ? nullptr : &found.value());
    }
    return violations;
}

QList<Violation> InvariantEditsKept::checkRow(const QString& row, const QVariantMap* stored)
{
    QList<Edit> edits;
    for (const Edit& edit : m_index.edits(row)) {
        if (!exempt(edit.record, m_index.effect(edit).table))
            edits.append(edit);
    }
    if (edits.isEmpty())
        return {};
    std::sort(edits.begin(), edits.end(), [this](const Edit& a, const Edit& b) {
        return m_index.record(a).endMs < m_index.record(b).endMs;
    });

    // The last edit and those that ran alongside it decide whether the row exists.
    const OperationRecord& last = m_index.record(edits.last());
    bool anyDeleted = false;
    bool anyKept = false;
    QList<OperationRecord> concurrent;
    for (const Edit& edit : edits) {
        if (!overlaps(m_index.record(edit), last))
            continue;
        (m_index.effect(edit).deleted ? anyDeleted : anyKept) = true;
        concurrent.append(m_index.record(edit));
    }
    if (!stored) {
        if (anyKept && !anyDeleted)
            return {Violation{1, QStringLiteral("row %1: acknowledged as written but absent from the database").arg(row),
                              concurrent}};
        return {};
    }
    // A request's number is one more than the largest: a request deleted while it was the last
    // one leaves its number to the next request made, and the Department's approved copies are
    // made by loads the records do not list. A copy standing under a deleted number is that.
    if (anyDeleted && !anyKept && isApprovedCopy(m_index.effect(edits.last()).table, *stored))
        return {};
    if (anyDeleted && !anyKept)
        return {Violation{1, QStringLiteral("row %1: acknowledged as deleted but still in the database").arg(row), concurrent}};

    // Field by field: the last edit that set the field and those concurrent with it. An edit
    // followed by a deletion that ended before it started (the row was made again since) no
    // longer speaks for the row.
    qint64 lastDeletion = -1;
    for (const Edit& edit : edits) {
        if (m_index.effect(edit).deleted && !overlaps(m_index.record(edit), last))
            lastDeletion = std::max(lastDeletion, m_index.record(edit).endMs);
    }
    QMap<QString, QList<Edit>> setters;
    for (const Edit& edit : edits) {
        const Effect& effect = m_index.effect(edit);
        if (effect.deleted || m_index.record(edit).startMs <= lastDeletion)
            continue;
        for (auto it = effect.fields.begin(); it != effect.fields.end(); ++it)
            setters[it.key().toUpper()].append(edit);
    }
    QList<Violation> violations;
    for (auto it = setters.begin(); it != setters.end(); ++it) {
        const QString& column = it.key();
        if (!stored->contains(column))
            continue;  // not a column of the table (a record's note), nothing to compare
        const OperationRecord& lastSetter = m_index.record(it.value().last());
        QList<OperationRecord> candidates;
        QStringList expected;
        bool matched = false;
        for (const Edit& edit : it.value()) {
            if (!overlaps(m_index.record(edit), lastSetter))
                continue;
            const QVariant value = m_index.effect(edit).fields.value(column, m_index.effect(edit).fields.value(column.toLower()));
            matched = matched || sameValue(stored->value(column), value);
            expected << shownValue(value);
            candidates.append(m_index.record(edit));
        }
        if (!matched)
            violations.append({1, QStringLiteral("row %1: column %2 holds %3, acknowledged %4")
                                      .arg(row, column, shownValue(stored->value(column)), expected.join(QStringLiteral(" or "))),
                               candidates});
    }
    return violations;
}

}  // namespace simulate
