#pragma once

namespace requests {

class ActualPeriods;
struct RequestRow;

// Whether the files attached to a summary may still be changed: the Department accepts its
// version (both actual lists of its source are non-empty and name its period start and version
// date) and has neither accepted it for review nor approved it. Otherwise the files can only be
// viewed.
bool attachmentsEditable(const RequestRow& request, const ActualPeriods& periods);

}  // namespace requests
