#pragma once

#include <QStringList>

namespace simulate {

// `parvenox-simulate workstation ...`: one workstation's day in a process of its own. The
// password comes from the environment (PARVENOX_PASSWORD), never from the command line.
// Returns the process exit code.
int runWorkstation(const QStringList& arguments);

}  // namespace simulate
