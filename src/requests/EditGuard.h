#pragma once

#include "requests/RequestContext.h"

namespace requests {

struct RequestRow;

// The checks before a line of a request is changed (reason editing, filling from the register).
// A request the Department approved or accepted, or one whose period is no longer actual, is
// refused with an AppError; a sent request, or a department request that a summary already
// counts, is changed only when the user confirms. Returns false when the user declined (the
// change is cancelled without a message). With no request selected everything passes.
bool checkRequestEdit(const RequestContext& context, const RequestRow* request);

}  // namespace requests
