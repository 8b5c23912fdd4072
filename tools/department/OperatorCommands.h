#pragma once

#include <string>

namespace department {

class CommandLine;
class SwitchBoard;

// The operator's commands on the state file (everything but "serve"); README.md lists them.
class OperatorCommands {
public:
    explicit OperatorCommands(const CommandLine& line);

    // Runs the command; returns the process exit code. Throws DepartmentError on a mistake.
    int run();

private:
    int publish();
    int decide();
    int received();
    int published();
    int calls();
    int batches();
    int switches();
    void setSwitches(SwitchBoard& board);

    const CommandLine& line_;
    std::string db_;
};

} // namespace department
