#pragma once

#include <string>
#include <vector>

namespace department_test {

struct ToolResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs parvenox-department with the arguments (no shell: Russian texts pass unquoted) and
// collects its whole output.
ToolResult runTool(const std::vector<std::string>& args);

} // namespace department_test
