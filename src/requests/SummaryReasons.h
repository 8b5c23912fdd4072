#pragma once

#include <QVector>

#include <optional>

namespace db {
class Database;
}

namespace requests {

// The reasons the summary request relies on (codes of SP_REQREASON).
constexpr int kReasonNewPatient = 1;      // "новый пациент"
constexpr int kReasonSchemeChange = 2;    // "изменение схемы лечения"
constexpr int kReasonBoth = 3;            // "новый пациент и изменение схемы лечения"

using Reason = std::optional<int>;

// The reason of a summary line from the reasons of its department lines, in their order: the
// common reason when all agree, "3" when they mix reasons 1 to 3 and the combined reason may be
// used, and none as soon as a line has no reason or the reasons cannot be combined.
Reason mergeReasons(const QVector<Reason>& lineReasons, bool combinedAllowed);

// The combined reason may be used when the reference holds, under 1, 2 and 3, exactly the names
// "новый пациент", "изменение схемы лечения" and "новый пациент и изменение схемы лечения".
bool combinedReasonAllowed(db::Database& database);

}  // namespace requests
