// The live Scene session's layout pass lays every attached window into its pane through window
// control, reads each back and proves the result. Beside the window moves themselves it only
// captures the frames first, so its CPU time should stay close to moving the same windows
// directly: the pass over four windows is reported as a ratio to four direct, verified frame
// writes of the same windows to the same frames, measured in the same run; it should stay at
// or below 1.5.
//   BM_LayoutPassOfFourWindows: a 2 × 2 Scene on the simulated desktop, moved between two
//   places on every round.
#include "session/views/WorkspaceSessionController.h"
#include "system/windows/WorkspaceWindowAccess.h"

#include "BaselineRatio.h"
#include "SessionBenchDesktop.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

using namespace sorvan;

void BM_LayoutPassOfFourWindows(benchmark::State& state)
{
    bench::SessionBenchDesktop desktop({100, 60, 1200, 760});
    VirtualLoop& loop = desktop.loop;
    const auto& access = desktop.access;
    const auto& controller = desktop.controller;
    const auto& panes = desktop.panes;
    const WorkspaceLayout here = controller->layout();
    WorkspaceLayout there = here;
    there.frame.origin = {140, 40};
    const std::array<std::array<WorkspaceRect, 4>, 2> places{desktop.windowFrames(here), desktop.windowFrames(there)};
    loop.runTask(controller->applyLayout(here, std::nullopt));

    // The baseline: the four windows moved to the other place directly, each write verified.
    const auto moveDirectly = [&](std::size_t place) -> Task<void> {
        for (std::size_t index = 0; index < panes.size(); ++index)
            co_await access->setFrame(controller->members().attachments().at(panes[index]).id, places[place][index]);
    };
    const int rounds = bench::baselineRounds(40);
    double directNs = 0;
    for (int round = 0; round < rounds; ++round) {
        const double start = bench::threadCpuNanoseconds();
        loop.runTask(moveDirectly(std::size_t(round + 1) % 2));
        directNs += bench::threadCpuNanoseconds() - start;
    }
    directNs /= rounds;
    loop.runTask(controller->applyLayout(here, std::nullopt));

    double passNs = 0;
    std::int64_t passes = 0;
    for (auto _ : state) {
        const WorkspaceLayout& target = passes % 2 == 0 ? there : here;
        const double start = bench::threadCpuNanoseconds();
        loop.runTask(controller->applyLayout(target, std::nullopt));
        passNs += bench::threadCpuNanoseconds() - start;
        ++passes;
    }
    if (passes == 0)
        return;
    state.counters["cpu_us_per_pass"] = passNs / double(passes) / 1e3;
    state.counters["baseline_direct_us"] = directNs / 1e3;
    state.counters["ratio_to_direct"] = passNs / double(passes) / directNs;
}

BENCHMARK(BM_LayoutPassOfFourWindows)->Unit(benchmark::kMicrosecond);

} // namespace
