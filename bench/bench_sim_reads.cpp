// One read of the simulated desktop costs the same however many windows it has: a window's
// accessibility element answering its title, on a desktop of 20 applications with 100 windows
// each (2,000 windows), is reported as a ratio to one lookup of the same title in a hash map
// holding the same windows by number, in the same run (target: at most 10). The read goes the
// whole way a program's read goes: the element, the desktop's lock, the late changes due, the
// application's scripts and the element's validity, the call counts.
//   BM_WindowTitleRead/N: N windows in all.
#include "BaselineRatio.h"

#include "platform/Accessibility.h"
#include "platform/sim/testing/SimDesktopHarness.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <stdexcept>
#include <unordered_map>

namespace {

using namespace sorvan;

constexpr int applicationCount = 20;

sim::SimDesktopSetup desktopWith(int windows)
{
    sim::SimDesktopSetup setup = sim::SimDesktopHarness::twoDisplaysWithMenuBar();
    for (int a = 0; a < applicationCount; ++a) {
        setup.processes.push_back(sim::SimProcess{1001 + a, QStringLiteral("com.example.app%1").arg(a),
                                                  QStringLiteral("app%1").arg(a),
                                                  QDateTime::fromSecsSinceEpoch(1'790'000'000, Qt::UTC)});
    }
    for (int w = 0; w < windows; ++w) {
        sim::SimWindow window;
        window.number = std::uint32_t(101 + w);
        window.ownerPID = 1001 + w % applicationCount;
        window.bounds = {double(20 + w % 50), double(40 + w % 30), 600, 400};
        window.spaces = {1};
        window.title = QStringLiteral("Document %1").arg(w);
        window.accessibilityElementID = std::uint64_t(1 + w / applicationCount);
        setup.windows.push_back(window);
    }
    return setup;
}

void BM_WindowTitleRead(benchmark::State& state)
{
    const int windows = int(state.range(0));
    sim::SimDesktopHarness sim(desktopWith(windows));
    const sim::SimDesktopSetup snapshot = sim.desktop().snapshot();
    std::unordered_map<std::uint32_t, sim::SimWindow> byNumber;
    for (const sim::SimWindow& window : snapshot.windows)
        byNumber.emplace(window.number, window);
    // A window in the middle of the list, so that neither end of it is favoured.
    const sim::SimWindow& target = snapshot.windows[snapshot.windows.size() / 2];
    const platform::AccessibilityElement element = sim.windowElement(target);
    std::optional<platform::AccessibilityValue> value;
    if (element->copyAttributeValue(platform::AXAttribute::title, value) != platform::AXErrorCode::success
        || !value->text() || *value->text() != target.title)
        throw std::logic_error("the element did not read the window's title");

    const std::uint32_t number = target.number;
    const double baselineNs = bench::nanosecondsPerCall(bench::baselineRounds(2'000'000), [&] {
        const auto found = byNumber.find(number);
        QString title = found->second.title;
        benchmark::DoNotOptimize(title);
    });
    bench::reportAgainstBaseline(state, baselineNs, {"read_ns", "hash_lookup_ns", "ratio_to_lookup"}, [&] {
        std::optional<platform::AccessibilityValue> read;
        element->copyAttributeValue(platform::AXAttribute::title, read);
        benchmark::DoNotOptimize(read);
    });
}
BENCHMARK(BM_WindowTitleRead)->Arg(bench::quickRun() ? 20 : 2000);

} // namespace
