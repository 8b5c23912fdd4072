/*
 * Runs one simulated workstation day. Night and sibling roles hand off to their own routines.
 * Every other role starts the day, then draws each piece of work from its request and register
 * operations in proportion to their weights, pausing before each one.
 */
#include "Roles.h"

#include "Workstation.h"

namespace simulate {

namespace {

const Operation& draw(Workstation& workstation, const QList<Operation>& operations, int totalWeight)
{
    int ticket = workstation.pick(totalWeight);
    // Subtracts weights until the ticket falls inside one. For example, with weights 3 and 1,
    // ticket 3 passes the first (3 < 3 fails, leaving 0) and returns the second.
    for (const Operation& operation : operations) {
        if (ticket < operation.weight)
            return operation;
        ticket -= operation.weight;
    }
    return operations.last();
}

}  // namespace

void runDay(Workstation& workstation)
{
    const QString role = workstation.options().role;
    if (role == QLatin1String("night")) {
        nightWork(workstation);
        return;
    }
    if (role == QLatin1String("sibling")) {
        siblingWork(workstation);
        return;
    }
    startOfDay(workstation);
    const QList<Operation> operations = requestOperations(role) + registerOperations(role);
    int totalWeight = 0;
    for (const Operation& operation : operations)
        totalWeight += operation.weight;
    // A role with no weighted operations only runs the start of its day.
    if (totalWeight <= 0)
        return;
    for (int i = 0; i < workstation.options().operations; ++i) {
        workstation.pause();
        draw(workstation, operations, totalWeight).run(workstation);
    }
}

}  // namespace simulate
