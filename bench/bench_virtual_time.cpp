#include "foundation/VirtualLoop.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace sorvan {
namespace {

using namespace std::chrono_literals;

constexpr int probes = 60;

Task<void> timeOut(Clock& clock)
{
    for (int probe = 0; probe < probes; ++probe)
        co_await clock.sleep(50ms);
}

Task<void> sameStepsWithoutTime()
{
    for (int probe = 0; probe < probes; ++probe)
        co_await yieldNow();
}

// A 3-second time-out (60 pauses of 50 ms) under virtual time, against the baseline of
// the same 60 suspensions with no time passing at all: the ratio is the cost of virtual
// time, which must stay a small factor (microseconds, not seconds).
void ThreeSecondTimeOutInVirtualTime(benchmark::State& state)
{
    using Seconds = std::chrono::duration<double>;
    Seconds subject{0};
    Seconds baseline{0};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            VirtualLoop loop;
            loop.runTask(timeOut(loop.clock()));
        }
        const auto middle = std::chrono::steady_clock::now();
        {
            VirtualLoop loop;
            loop.runTask(sameStepsWithoutTime());
        }
        const auto end = std::chrono::steady_clock::now();
        subject += middle - start;
        baseline += end - middle;
    }
    state.counters["ratioToBaseline"] = subject / baseline;
    state.counters["timeOutMicroseconds"] = subject.count() * 1e6 / static_cast<double>(state.iterations());
}

BENCHMARK(ThreeSecondTimeOutInVirtualTime);

} // namespace
} // namespace sorvan
