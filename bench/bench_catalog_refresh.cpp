// Every overview refresh reads the windows of every running application through window control
// and the file manager's windows through its scripting interface, and hands the results to the
// live window catalog. On the simulated desktop with every answer at once, a full refresh of
// 20 applications and the file manager is reported in CPU time as a ratio to the same simulated
// reads made directly, one after another, in the same run: what the refresh adds (its two
// tasks, the observations it builds, the catalog's ingest and reconciliation, the reports)
// should keep it within twice the reads (ratio at most 2). Four times the windows shows that
// the refresh's cost grows with the reads' (the ratio stays the same): what it adds is linear
// in the windows. The simulated reads themselves grow faster than the windows, because every
// call of the simulated desktop looks over all of its windows, so the time per window does not
// stay flat.
//   BM_FullRefresh/N: N windows per application, 5 file-manager windows.
#include "BaselineRatio.h"
#include "CatalogRefreshScene.h"

#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <cstdint>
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

} // namespace
