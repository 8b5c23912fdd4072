#pragma once

#include "requests/RequestContext.h"

#include <QVariant>

namespace requests {

struct RequestRow;

// Stores the reason chosen for a line (null clears it) and commits.
void saveLineReason(const RequestContext& context, qint64 requestId, qint64 reqId, const QVariant& reason);

// The line the user wants removed: its medicine, whether the request's allowed list has it and
// its quantity.
struct LineToRemove {
    qint64 reqId = 0;
    bool inAllowedList = true;
    double quantity = 0;
};

// "Удалить ЛС": removes a line of a medicine the request's allowed list no longer has, from a
// request of an actual period, asking first when the line still has a quantity. Refusals are
// AppErrors. True when the line was removed.
bool removeLine(const RequestContext& context, const RequestRow& request, const LineToRemove& line);

}  // namespace requests
