#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <time.h>

namespace sorvan::bench {

// The test script runs every benchmark once with SORVAN_BENCH_QUICK set, only to prove it
// still works: benchmarks shrink their fixtures and baselines then.
inline bool quickRun()
{
    static const bool quick = std::getenv("SORVAN_BENCH_QUICK") != nullptr;
    return quick;
}

// The CPU time the calling thread has used, in nanoseconds: what a benchmark measures when
// the work under test shares the thread with nothing else.
inline double threadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

// `full` rounds of a baseline, or one in a quick run.
inline int baselineRounds(int full)
{
    return quickRun() ? 1 : full;
}

// Mean time of one call over a fixed number of rounds: the baseline each benchmark measures in
// the same run, so that the reported ratio does not depend on how busy the machine is.
template <typename Operation>
double nanosecondsPerCall(int rounds, Operation&& operation)
{
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round)
        operation();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / rounds;
}

// How a benchmark names its counters: the time per call and the baseline's in one unit, and the ratio.
struct BaselineCounters {
    std::string perCall;
    std::string baseline;
    std::string ratio;
    double nanosecondsPerUnit = 1;
};

// Runs the benchmark loop and reports the time per call next to the baseline's.
template <typename Operation>
void reportAgainstBaseline(benchmark::State& state, double baselineNs, const BaselineCounters& names,
                           Operation&& operation)
{
    std::int64_t calls = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        operation();
        ++calls;
    }
    if (calls == 0)
        return;
    const double callNs =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / double(calls);
    state.counters[names.perCall] = callNs / names.nanosecondsPerUnit;
    state.counters[names.baseline] = baselineNs / names.nanosecondsPerUnit;
    state.counters[names.ratio] = callNs / baselineNs;
}

} // namespace sorvan::bench
