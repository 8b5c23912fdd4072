#pragma once

#include "OperationRecord.h"

#include <QList>
#include <QStringList>
#include <QVariant>

namespace core {
struct RunState;
}

namespace db {
class Dataset;
}

namespace requests {
struct RequestRow;
}

namespace simulate {

class RequestDesk;

// A value as the records hold it: numbers for the database's decimals (to the cent, as the
// columns keep them), "yyyy-MM-dd" for dates, null for null.
QVariant jsonValue(const QVariant& value);

// The ids the oracle needs of a request: its id, author, department, institution, period,
// version, source and kind.
void describeRequest(OperationRecord& record, const requests::RequestRow& request, const core::RunState& state);

// The request row as committed: the columns its author set.
void recordRequestRow(OperationRecord& record, const requests::RequestRow& request);
// Every line of the loaded `lines` (REQUEST_LS by REQUESTID, REQID) with the named columns.
void recordLines(OperationRecord& record, const db::Dataset& lines, const QStringList& columns);
QList<qint64> lineIds(const db::Dataset& lines);

Effect lineEffect(qint64 requestId, qint64 reqId, const QVariantMap& fields);
Effect deletedLine(qint64 requestId, qint64 reqId);
Effect deletedRequest(qint64 requestId);

// How the reference update of the operation went: full or not, a wait for another
// workstation's update, its failure. A wait that ran out is a refusal the user reads; a failure
// of the service is a failure. A full update refills the reference tables.
// `updateIsTheOperation`: the update is what the user asked for, its failure fails the operation.
void noteUpdate(OperationRecord& record, RequestDesk& desk, bool updateIsTheOperation = false);

}  // namespace simulate
