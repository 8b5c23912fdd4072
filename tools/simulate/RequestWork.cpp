// Placeholder until the request side's work is written.
#include "Roles.h"

namespace simulate {

QList<Operation> requestOperations(const QString&) { return {}; }
void startOfDay(Workstation&) {}

}  // namespace simulate
