// Placeholder until the register side's work is written.
#include "Roles.h"

namespace simulate {

QList<Operation> registerOperations(const QString&) { return {}; }
void nightWork(Workstation&) {}
void siblingWork(Workstation&) {}

}  // namespace simulate
