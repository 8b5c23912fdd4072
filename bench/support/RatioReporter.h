#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Prints the usual console table, then one line per pair: our time divided by the peer's,
// both measured in the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Pairs of (ours, peer) benchmark names.
    explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs) : m_pairs(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::vector<std::pair<std::string, std::string>> m_pairs;
    std::map<std::string, double> m_times;
};

// Runs the registered benchmarks with the reporter, by default 7 repetitions taken in random
// turns with their medians compared; returns the process exit code.
int runWithRatios(int argc, char** argv, std::vector<std::pair<std::string, std::string>> pairs);

}  // namespace bench
