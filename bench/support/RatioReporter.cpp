#include "support/RatioReporter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    // With --benchmark_repetitions the median of the repetitions counts (it comes after them),
    // so that one slow or lucky repetition does not move the ratio.
    for (const auto& run : runs) {
        if (run.error_occurred)
            continue;
        if (run.run_type == Run::RT_Iteration || (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median"))
            m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    for (const auto& [ours, peer] : m_pairs) {
        const auto a = m_times.find(ours);
        const auto b = m_times.find(peer);
        if (a == m_times.end() || b == m_times.end() || b->second <= 0)
            continue;
        std::printf("RATIO %s / %s = %.2f\n", ours.c_str(), peer.c_str(), a->second / b->second);
    }
    std::fflush(stdout);
}

int runWithRatios(int argc, char** argv, std::vector<std::pair<std::string, std::string>> pairs)
{
    // Ours and the peer take turns, repetition by repetition, and the medians are compared: run
    // one after the other, the first found the engine's caches in another state than the
    // second, and a single run moved the ratio by a third.
    std::vector<char*> arguments(argv, argv + argc);
    const auto given = [&](const char* option) {
        return std::any_of(arguments.begin(), arguments.end(),
                           [option](const char* argument) { return std::strncmp(argument, option, std::strlen(option)) == 0; });
    };
    static char repetitions[] = "--benchmark_repetitions=7";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    if (!given("--benchmark_repetitions"))
        arguments.push_back(repetitions);
    if (!given("--benchmark_enable_random_interleaving"))
        arguments.push_back(interleaving);
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    argc = count;
    argv = arguments.data();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
