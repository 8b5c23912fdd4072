/*
 * Turns what an operation did into the record's details and effects. jsonValue normalises values,
 * and the record helpers write REQUEST and REQUEST_LS effects keyed by their key columns, with
 * deletions flagged. noteUpdate classifies the operation's reference update from the desk's step
 * log. Because takeSteps empties that log, it must be taken before an operation's work, and
 * noteUpdate must run after the update.
 */
#include "RequestEffects.h"

#include "RequestDesk.h"

#include "core/RunState.h"
#include "db/Dataset.h"
#include "db/Numeric.h"
#include "requests/RequestRow.h"

#include <QJsonArray>

#include <cmath>

namespace simulate {
namespace {

// Both texts are matched as prefixes by startsAny, so anything after them in a step is ignored.
const QString kWaitStep = QStringLiteral("Ожидание: справочники обновляет");
const QString kOthersLoadedStep = QStringLiteral("Справочники обновлены на другом рабочем месте");

// The tables a full reference update refills as a whole.
const QStringList kReferenceTables{QStringLiteral("SP_MNN"),      QStringLiteral("SP_REQ"),
                                   QStringLiteral("SP_REQGROUP"), QStringLiteral("SP_REQREASON"),
                                   QStringLiteral("SP_REQFILES"), QStringLiteral("REQLIST")};

// Gives the ISO day; an invalid date gives an empty string.
QString day(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

bool startsAny(const QStringList& steps, const QString& prefix)
{
    for (const QString& step : steps) {
        if (step.startsWith(prefix))
            return true;
    }
    return false;
}

}  // namespace

QVariant jsonValue(const QVariant& value)
{
    // Invalid and null values both become a null QVariant.
    if (!value.isValid() || value.isNull())
        return QVariant();
    // Checked before the switch, because db::Numeric is a custom meta type whose id matches none
    // of the cases.
    if (value.metaType() == QMetaType::fromType<db::Numeric>())
        return value.value<db::Numeric>().toDouble();
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // The grid reads the quantity as FLOAT; the column keeps cents.
        return std::round(value.toDouble() * 100.0) / 100.0;
    case QMetaType::QDate:
        return day(value.toDate());
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODate);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return value.toLongLong();
    default:
        // All other types become strings with surrounding whitespace trimmed.
        return value.toString().trimmed();
    }
}

void describeRequest(OperationRecord& record, const requests::RequestRow& request, const core::RunState& state)
{
    record.details.insert(QStringLiteral("requestId"), request.id);
    record.details.insert(QStringLiteral("author"), request.userId.trimmed());
    record.details.insert(QStringLiteral("department"), state.departmentId);
    record.details.insert(QStringLiteral("lpu"), request.lpu.trimmed());
    record.details.insert(QStringLiteral("period"), day(request.dateReq));
    record.details.insert(QStringLiteral("version"), day(request.dateVer));
    // ltype goes into details as its string, while recordRequestRow stores LTYPE as an int.
    record.details.insert(QStringLiteral("ltype"), request.ltype);
    record.details.insert(QStringLiteral("summary"), request.isSummary());
}

void recordRequestRow(OperationRecord& record, const requests::RequestRow& request)
{
    Effect effect;
    effect.table = QStringLiteral("REQUEST");
    effect.key.insert(QStringLiteral("ID"), request.id);
    effect.fields.insert(QStringLiteral("NAME"), request.name);
    effect.fields.insert(QStringLiteral("DATE_REQ"), day(request.dateReq));
    effect.fields.insert(QStringLiteral("DATE_VER"), day(request.dateVer));
    // toInt gives 0 for a source code that is not numeric.
    effect.fields.insert(QStringLiteral("LTYPE"), request.ltype.toInt());
    effect.fields.insert(QStringLiteral("USERID"), request.userId.trimmed());
    effect.fields.insert(QStringLiteral("COMMON"), request.common);
    effect.fields.insert(QStringLiteral("LPU"), request.lpu.trimmed());
    record.effects << effect;
}

// Writes one effect per dataset row, keyed by that row's REQUESTID and REQID, with only the named
// columns passed through jsonValue; an empty dataset adds nothing.
void recordLines(OperationRecord& record, const db::Dataset& lines, const QStringList& columns)
{
    for (int row = 0; row < lines.rowCount(); ++row) {
        QVariantMap fields;
        for (const QString& column : columns)
            fields.insert(column, jsonValue(lines.value(row, column)));
        record.effects << lineEffect(lines.value(row, QStringLiteral("REQUESTID")).toLongLong(),
                                     lines.value(row, QStringLiteral("REQID")).toLongLong(), fields);
    }
}

QList<qint64> lineIds(const db::Dataset& lines)
{
    QList<qint64> ids;
    for (int row = 0; row < lines.rowCount(); ++row)
        ids << lines.value(row, QStringLiteral("REQID")).toLongLong();
    return ids;
}

Effect lineEffect(qint64 requestId, qint64 reqId, const QVariantMap& fields)
{
    Effect effect;
    effect.table = QStringLiteral("REQUEST_LS");
    effect.key.insert(QStringLiteral("REQUESTID"), requestId);
    effect.key.insert(QStringLiteral("REQID"), reqId);
    effect.fields = fields;
    return effect;
}

Effect deletedLine(qint64 requestId, qint64 reqId)
{
    // A deleted line carries its key with empty fields.
    Effect effect = lineEffect(requestId, reqId, {});
    effect.deleted = true;
    return effect;
}

Effect deletedRequest(qint64 requestId)
{
    Effect effect;
    effect.table = QStringLiteral("REQUEST");
    effect.key.insert(QStringLiteral("ID"), requestId);
    effect.deleted = true;
    return effect;
}

// An empty log means no update ran, so nothing is noted. That is why callers take the steps before
// their work.
void noteUpdate(OperationRecord& record, RequestDesk& desk, bool updateIsTheOperation)
{
    const QStringList steps = desk.takeSteps();
    if (steps.isEmpty())
        return;  // no update ran in this operation
    const QString& failure = desk.lastUpdateFailure();
    const bool waited = startsAny(steps, kWaitStep);
    // After the wait the other workstation's fresh load is taken as it is: nothing refilled here.
    const bool takenFromOther = startsAny(steps, kOthersLoadedStep);
    // The run counts as a refill only if it was full, had no failure and did not take the other
    // workstation's load; only then are the reference tables marked as replaced.
    const bool refilled = desk.lastUpdateFull() && failure.isEmpty() && !takenFromOther;
    record.details.insert(QStringLiteral("updateFull"), refilled);
    if (takenFromOther)
        record.details.insert(QStringLiteral("updateTakenFromOther"), true);
    if (refilled)
        record.replaces << kReferenceTables;
    // A wait ends early: the outcome is Waited when the update then went through and Refused when
    // it failed, and no updateFailure detail is written.
    if (waited) {
        record.conflict = QStringLiteral("referenceUpdateBusy");
        // The wait ran out: the user reads who holds the update and is told to try later.
        record.outcome = failure.isEmpty() ? Outcome::Waited : Outcome::Refused;
        return;
    }
    if (failure.isEmpty())
        return;
    record.details.insert(QStringLiteral("updateFailure"), failure);
    // Otherwise a failure is only a detail unless the update was the operation the user asked for.
    if (updateIsTheOperation) {
        record.outcome = Outcome::Failed;
        record.error = failure;
    }
}

}  // namespace simulate
