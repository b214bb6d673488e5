// Every overview refresh reads the windows of every running application through window control
// and the file manager's windows through its scripting interface, and hands the results to the
// live window catalog. On the simulated desktop with every answer at once, a full refresh of
// 20 applications and the file manager is reported in CPU time as a ratio to the same simulated
// reads made directly, one after another, in the same run: what the refresh adds (its two
// tasks, the observations it builds, the catalog's ingest and reconciliation, the reports)
// should keep it within twice the reads (ratio at most 2). Four times the windows shows that
// the refresh's cost grows with the reads' (the ratio stays the same): what it adds is linear
// in the windows. The simulated reads answer in the same time however many windows the
// desktop has, so the time per window stays flat too: BM_FullRefreshGrowth refreshes the
// desktops of 25 and of 100 windows per application in turns and reports the CPU time per
// window of each and their ratio (target: at most 1.3).
//   BM_FullRefresh/N: N windows per application, 5 file-manager windows.
#include "BaselineRatio.h"
#include "CatalogRefreshScene.h"

#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <stdexcept>

namespace {

using namespace sorvan;

void BM_FullRefresh(benchmark::State& state)
{
    // Every read logs a line; the benchmark measures the reads, not the terminal.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    const int windowsPerApplication = int(state.range(0));
    const int windows = bench::applicationCount * windowsPerApplication + bench::finderWindowCount;
    bench::CatalogRefreshScene scene(windowsPerApplication);
    // The first refresh issues the tokens and fills the catalog; every later one finds it all.
    scene.refresh();
    scene.readDirectly();
    if (scene.cataloguedWindows() != std::size_t(windows))
        throw std::logic_error("the refresh did not catalogue every window");

    double refreshNs = 0;
    double readsNs = 0;
    bool refreshFirst = false;
    for (auto _ : state) {
        // Taking turns at going first, so that load affects both alike.
        refreshFirst = !refreshFirst;
        for (int turn = 0; turn < 2; ++turn) {
            const bool isRefresh = (turn == 0) == refreshFirst;
            const double start = bench::threadCpuNanoseconds();
            if (isRefresh)
                scene.refresh();
            else
                scene.readDirectly();
            (isRefresh ? refreshNs : readsNs) += bench::threadCpuNanoseconds() - start;
        }
    }
    const double iterations = double(state.iterations());
    state.counters["refresh_cpu_ms"] = refreshNs / iterations / 1e6;
    state.counters["reads_cpu_ms"] = readsNs / iterations / 1e6;
    state.counters["ratio_to_reads"] = refreshNs / readsNs;
    state.counters["cpu_us_per_window"] = refreshNs / iterations / windows / 1e3;
}
BENCHMARK(BM_FullRefresh)
    ->Arg(bench::quickRun() ? 2 : 25)
    ->Arg(bench::quickRun() ? 4 : 100)
    ->Unit(benchmark::kMillisecond);

void BM_FullRefreshGrowth(benchmark::State& state)
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    const int small = bench::quickRun() ? 2 : 25;
    const int large = bench::quickRun() ? 4 : 100;
    struct Side {
        std::unique_ptr<bench::CatalogRefreshScene> scene;
        int windows = 0;
        double ns = 0;
    };
    Side sides[2];
    for (int i = 0; i < 2; ++i) {
        const int perApplication = i == 0 ? small : large;
        sides[i].scene = std::make_unique<bench::CatalogRefreshScene>(perApplication);
        sides[i].windows = bench::applicationCount * perApplication + bench::finderWindowCount;
        sides[i].scene->refresh();
    }
    bool smallFirst = false;
    for (auto _ : state) {
        smallFirst = !smallFirst;
        for (int turn = 0; turn < 2; ++turn) {
            Side& side = sides[(turn == 0) == smallFirst ? 0 : 1];
            const double start = bench::threadCpuNanoseconds();
            side.scene->refresh();
            side.ns += bench::threadCpuNanoseconds() - start;
        }
    }
    const double iterations = double(state.iterations());
    const double smallPerWindow = sides[0].ns / iterations / sides[0].windows;
    const double largePerWindow = sides[1].ns / iterations / sides[1].windows;
    state.counters["cpu_us_per_window_25"] = smallPerWindow / 1e3;
    state.counters["cpu_us_per_window_100"] = largePerWindow / 1e3;
    state.counters["ratio_per_window"] = largePerWindow / smallPerWindow;
}
BENCHMARK(BM_FullRefreshGrowth)->Unit(benchmark::kMillisecond);

} // namespace
