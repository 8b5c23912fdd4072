#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace department {

// The tool's arguments: a command word, positional arguments, and "--name value" options
// (some of which may repeat) or "--flag" switches, in any order.
class CommandLine {
public:
    // Throws DepartmentError for an unknown option or a missing option value.
    CommandLine(int argc, char** argv);

    const std::string& command() const { return command_; }
    const std::vector<std::string>& positional() const { return positional_; }

    bool has(const std::string& name) const;
    std::optional<std::string> value(const std::string& name) const;
    std::string required(const std::string& name) const;
    std::vector<std::string> values(const std::string& name) const;

private:
    std::string command_;
    std::vector<std::string> positional_;
    std::map<std::string, std::vector<std::string>> options_;
};

} // namespace department
