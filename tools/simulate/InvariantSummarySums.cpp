#include "InvariantSummarySums.h"

#include "OracleRecordIndex.h"
#include "OracleValues.h"

#include "db/Database.h"
#include "db/Statement.h"

#include <QDateTime>
#include <QMap>

#include <algorithm>

namespace simulate {
namespace {

// How long forming a summary may take between its first and last line.
constexpr qint64 kFormingMs = 5000;

const QString kSameVersion = QStringLiteral(
    "D.DATE_REQ=S.DATE_REQ and D.DATE_VER=S.DATE_VER and D.LTYPE=S.LTYPE and D.LPU=S.LPU and D.COMMON='-'");

// Acknowledged edits of requests that ended after `formedMs`: the summary may be out of date.
QList<OperationRecord> editsOfRequestsAfter(const OracleRecordIndex& index, qint64 formedMs, qint64 summaryId)
{
    QList<OperationRecord> later;
    QList<int> candidates = index.recordsChanging(QStringLiteral("REQUEST")) + index.recordsChanging(QStringLiteral("REQUEST_LS"));
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (const int candidate : candidates) {
        const OperationRecord& record = index.records()[candidate];
        if (record.endMs <= formedMs)
            continue;
        for (const Effect& effect : record.effects) {
            const QString table = effect.table.toUpper();
            if (table != QLatin1String("REQUEST") && table != QLatin1String("REQUEST_LS"))
                continue;
            const QVariant id = table == QLatin1String("REQUEST") ? effect.key.value(QStringLiteral("ID"))
                                                                  : effect.key.value(QStringLiteral("REQUESTID"));
            // The summary's own lines: its forming began before they were written; an edit of
            // them by hand (a line changed or deleted in the summary) begins after.
            if (canonicalValue(id) == QString::number(summaryId) && record.startMs <= formedMs)
                continue;
            later.append(record);
            break;
        }
    }
    return later;
}

}  // namespace

InvariantSummarySums::InvariantSummarySums(db::Database& database) : m_database(database) {}

QList<Violation> InvariantSummarySums::check(const OracleRecordIndex& index)
{
    // Every summary with lines; its lines are written together, so their earliest CHANGEDATE is
    // the moment it was formed. An empty summary carries no such moment and is left out.
    db::Statement summaries(m_database, QStringLiteral(
        "select S.ID, min(L.CHANGEDATE), "
        "(select max(DL.CHANGEDATE) from REQUEST D join REQUEST_LS DL on DL.REQUESTID=D.ID where ") + kSameVersion + QStringLiteral("), "
        "max(L.CHANGEDATE), "
        // A fill from the register writes the register's demand into the summary instead, and
        // says so in the journal (re-forming writes every line anew, after it).
        "(select max(J.TS) from JOURNAL J where J.OBJ='REQUEST' and J.OBJID=cast(S.ID as varchar(20)) and J.OPER='E') "
        "from REQUEST S join REQUEST_LS L on L.REQUESTID=S.ID where S.COMMON='+' "
        // A loaded copy of the approved request holds the Department's quantities, not sums.
        "and not (S.DEPCHANGED is not null and S.TS_SEND is null) "
        "group by S.ID, S.DATE_REQ, S.DATE_VER, S.LTYPE, S.LPU"));
    const db::Dataset rows = summaries.open();
    QList<Violation> violations;
    db::Statement expected(m_database, QStringLiteral(
        "select DL.REQID, sum(DL.KO) from REQUEST S join REQUEST D on ") + kSameVersion + QStringLiteral(
        " join REQUEST_LS DL on DL.REQUESTID=D.ID "
        "where S.ID=:ID and exists(select 1 from REQLIST A where A.REQID=DL.REQID and A.DATE_REQ=S.DATE_REQ "
        "and A.DATE_VER=S.DATE_VER and A.LTYPE=S.LTYPE) group by DL.REQID"));
    db::Statement actual(m_database, QStringLiteral("select REQID, KO from REQUEST_LS where REQUESTID=:ID"));
    for (int row = 0; row < rows.rowCount(); ++row) {
        const qint64 id = rows.value(row, 0).toLongLong();
        const QDateTime formed = rows.value(row, 1).toDateTime();
        const QDateTime departmentChanged = rows.value(row, 2).toDateTime();
        if (departmentChanged.isValid() && departmentChanged > formed)
            continue;
        // A line of the summary changed by hand after it was formed.
        if (rows.value(row, 3).toDateTime() > formed.addMSecs(kFormingMs))
            continue;
        const QDateTime filled = rows.value(row, 4).toDateTime();
        if (filled.isValid() && filled >= formed.addMSecs(-kFormingMs))
            continue;
        // A deleted line or request leaves no CHANGEDATE behind; the records tell of those.
        if (!editsOfRequestsAfter(index, formed.toMSecsSinceEpoch(), id).isEmpty())
            continue;

        QMap<QString, QString> sums;
        expected.setInt(QStringLiteral("ID"), id);
        const db::Dataset sumRows = expected.open();
        for (int s = 0; s < sumRows.rowCount(); ++s)
            sums.insert(canonicalValue(sumRows.value(s, 0)), canonicalValue(sumRows.value(s, 1)));
        QMap<QString, QString> lines;
        actual.setInt(QStringLiteral("ID"), id);
        const db::Dataset lineRows = actual.open();
        for (int s = 0; s < lineRows.rowCount(); ++s)
            lines.insert(canonicalValue(lineRows.value(s, 0)), canonicalValue(lineRows.value(s, 1)));
        if (sums == lines)
            continue;
        QStringList differences;
        QMap<QString, QString> all = sums;
        all.insert(lines);
        for (auto it = all.begin(); it != all.end(); ++it) {
            const QString want = sums.contains(it.key()) ? sums.value(it.key()) : QStringLiteral("no line");
            const QString have = lines.contains(it.key()) ? lines.value(it.key()) : QStringLiteral("no line");
            if (want != have)
                differences << QStringLiteral("medicine %1: summary %2, departments %3").arg(it.key(), have.isNull() ? QStringLiteral("null") : have,
                                                                                           want.isNull() ? QStringLiteral("null") : want);
        }
        QList<OperationRecord> cause;
        for (const int candidate : index.recordsChanging(QStringLiteral("REQUEST_LS"))) {
            const OperationRecord& record = index.records()[candidate];
            for (const Effect& effect : record.effects) {
                if (effect.table.toUpper() == QLatin1String("REQUEST_LS")
                    && canonicalValue(effect.key.value(QStringLiteral("REQUESTID"))) == QString::number(id)) {
                    cause.append(record);
                    break;
                }
            }
        }
        violations.append({4, QStringLiteral("summary request %1 differs from the sum of its department requests: %2")
                                  .arg(id)
                                  .arg(differences.join(QStringLiteral("; "))),
                           cause});
    }
    return violations;
}

}  // namespace simulate
