// The live Scene session's layout pass lays every attached window into its pane through window
// control, reads each back and proves the result. Beside the window moves themselves it only
// captures the frames first, so its CPU time should stay close to moving the same windows
// directly: the pass over four windows is reported as a ratio to four direct, verified frame
// writes of the same windows to the same frames, measured in the same run; it should stay at
// or below 1.5.
//   BM_LayoutPassOfFourWindows: a 2 × 2 Scene on the simulated desktop, moved between two
//   places on every round.
#include "foundation/Clock.h"
#include "foundation/LogCategories.h"
#include "foundation/VirtualLoop.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "session/views/WorkspaceSessionController.h"
#include "system/spaces/WorkspaceSpaceNativeSymbols.h"
#include "system/windows/WorkspaceWindowAccess.h"

#include "BaselineRatio.h"
#include "SessionBenchScene.h"

#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

using namespace sorvan;

void BM_LayoutPassOfFourWindows(benchmark::State& state)
{
    // Window control logs every write; the log is not what is measured.
    QLoggingCategory::setFilterRules(QStringLiteral("*.info=false\n*.warning=false"));
    VirtualLoop loop;
    const std::shared_ptr<Clock> clock(std::shared_ptr<Clock>(), &loop.clock());
    sim::SimDesktopHarness sim(sim::SimDesktopHarness::twoDisplaysWithMenuBar());
    sim.passBlockedTimeOn(loop.clock());
    const auto access = WorkspaceWindowAccess::create(
        loop.executor(),
        WorkspaceWindowAccessEnvironment{sim.system().accessibility, sim.system().workspace,
                                         WorkspaceSpaceAccess(WorkspaceSpaceNativeSymbols::load(sim.loader()),
                                                              sim.system()),
                                         clock, MainExecutor(loop.executor())});
    const WorkspaceSessionServices services = bench::sessionServices(loop, clock, sim.system().screens, nullptr);

    std::array<QUuid, 4> panes;
    for (QUuid& pane : panes)
        pane = QUuid::createUuid();
    const WorkspaceLayout here = bench::twoByTwoScene({100, 60, 1200, 760}, panes);
    WorkspaceLayout there = here;
    there.frame.origin = {140, 40};

    const auto controller =
        WorkspaceSessionController::create(QUuid::createUuid(), access, services, QStringLiteral("Scene"), here);
    for (std::size_t index = 0; index < panes.size(); ++index) {
        const sim::SimProcess app = sim.launchApp(QStringLiteral("com.example.app%1").arg(index));
        const sim::SimWindow window = sim.openWindow(app, {50.0 + 30.0 * double(index), 80, 500, 300});
        const platform::AccessibilityElement element = sim.windowElement(window);
        auto inspect = [&](WorkspaceWindowAccess& actor) {
            return std::optional<WorkspaceWindow>(
                actor.inspect(actor.windowID(element, WorkspaceApplication{app.bundleIdentifier, app.name}, app.pid)));
        };
        controller->attachments.insert_or_assign(panes[index], *loop.runTask(access->isolated(inspect)));
    }
    const auto framesOf = [&](const WorkspaceLayout& layout) {
        std::array<WorkspaceRect, 4> frames;
        for (std::size_t index = 0; index < panes.size(); ++index)
            frames[index] = *controller->accessibilityFrame(panes[index], layout);
        return frames;
    };
    const std::array<std::array<WorkspaceRect, 4>, 2> places{framesOf(here), framesOf(there)};
    loop.runTask(controller->applyLayout(here, std::nullopt));

    // The baseline: the four windows moved to the other place directly, each write verified.
    const auto moveDirectly = [&](std::size_t place) -> Task<void> {
        for (std::size_t index = 0; index < panes.size(); ++index)
            co_await access->setFrame(controller->attachments.at(panes[index]).id, places[place][index]);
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
