/*
 * Splits argv into a command word, positional words and a map from each option name to every value
 * given for it, in order. The accessors then read only that map.
 */
#include "CommandLine.h"

#include <set>

#include "DepartmentError.h"

namespace department {

namespace {

const std::set<std::string> kValued = {"--db", "--port", "--namespace", "--lpu", "--ltype", "--date-req",
                                       "--date-ver", "--text", "--kind", "--ko", "--at", "--fault",
                                       "--delay", "--bad-structure", "--pad", "--garbage", "--refuse", "--refuse-part", "--clear", "--times",
                                       "--method"};
const std::set<std::string> kFlags = {"--help", "-h", "--remove", "--clear-all", "--requests-only"};

} // namespace

CommandLine::CommandLine(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (kFlags.count(arg)) {
            // A switch stores an empty value so that has() finds it, and -h is stored as --help.
            options_[arg == "-h" ? "--help" : arg].push_back({});
        } else if (kValued.count(arg)) {
            if (i + 1 >= argc)
                throw DepartmentError(arg + " needs a value");
            // The next word becomes the value even when it starts with "--".
            options_[arg].push_back(argv[++i]);
        } else if (arg.rfind("--", 0) == 0) {
            throw DepartmentError("unknown option " + arg);
        } else if (command_.empty()) {
            command_ = arg;
        } else {
            positional_.push_back(arg);
        }
    }
}

bool CommandLine::has(const std::string& name) const
{
    return options_.count(name) > 0;
}

std::optional<std::string> CommandLine::value(const std::string& name) const
{
    auto found = options_.find(name);
    if (found == options_.end())
        return std::nullopt;
    // A repeated option answers with its last value, while values() returns all of them, so two
    // --fault options give both.
    return found->second.back();
}

std::string CommandLine::required(const std::string& name) const
{
    auto found = value(name);
    // The message names the command word, as in "switch needs --db".
    if (!found)
        throw DepartmentError(command_ + " needs " + name);
    return *found;
}

std::vector<std::string> CommandLine::values(const std::string& name) const
{
    auto found = options_.find(name);
    return found == options_.end() ? std::vector<std::string>() : found->second;
}

} // namespace department
