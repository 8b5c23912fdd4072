#pragma once

#include <string>

#include "SqliteDb.h"

namespace department {

// The Department's state file: published references, received requests and their states,
// uploaded register batches, the call log and the operator's failure switches.
class StateFile {
public:
    // Opens the file and creates any table that is missing.
    static SqliteDb open(const std::string& path);
};

} // namespace department
