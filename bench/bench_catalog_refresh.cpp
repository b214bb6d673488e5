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
#include "catalog/sources/ApplicationLiveWindowSource.h"
#include "catalog/sources/FinderLiveWindowSource.h"
#include "catalog/sources/SystemRunningApplicationSnapshotProvider.h"
#include "catalog/sources/WindowCatalogRefreshCoordinator.h"
#include "foundation/VirtualLoop.h"
#include "platform/PreferredLanguages.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "system/finder/CoreGraphicsWindowInventoryProvider.h"
#include "system/finder/FinderScriptingBridgeEnumerator.h"
#include "system/finder/RunningFinderProcessResolver.h"
#include "system/windows/WorkspaceWindowAccess.h"
#include "system/windows/WorkspaceWindowAccessingAdapter.h"

#include <QLoggingCategory>

#include "BaselineRatio.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

using namespace sorvan;

constexpr int applicationCount = 20;
constexpr int finderWindowCount = 5;

// CPU time of the calling thread, which runs the loop and every actor on it.
double threadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

Task<void> reportNothing()
{
    co_return;
}

// A simulated desktop with the applications' and the file manager's windows, both sources
// and the refresh built as the composition root builds them.
class RefreshScene {
public:
    explicit RefreshScene(int windowsPerApplication)
    {
        const sim::SimProcess sorvan = sim_.launchApp(QStringLiteral("com.sorvan.app"));
        for (int a = 0; a < applicationCount; ++a) {
            const sim::SimProcess application = sim_.launchApp(QStringLiteral("com.example.app%1").arg(a));
            applications_.push_back({{application.bundleIdentifier, application.name}, application.pid});
            for (int w = 0; w < windowsPerApplication; ++w)
                sim_.openWindow(application, {double(20 + w * 4), double(40 + a * 10), 600, 400});
        }
        const sim::SimProcess finder = sim_.fileManager().launch();
        for (int w = 0; w < finderWindowCount; ++w) {
            sim_.openBrowserWindow(finder, QStringLiteral("Folder %1").arg(w), {double(400 + w * 20), 100, 500, 300},
                                   sim::SimFileManagerTarget::folder(QStringLiteral("file:///Users/a/f%1/").arg(w)));
        }

        const MainExecutor mainActor(loop_.executor());
        const WorkspaceSpaceAccess spaceAccess(WorkspaceSpaceNativeSymbols::load(sim_.loader()), sim_.system());
        const auto access = WorkspaceWindowAccess::create(
            loop_.executor(),
            WorkspaceWindowAccessEnvironment{sim_.system().accessibility, sim_.system().workspace, spaceAccess, clock_,
                                             mainActor, sorvan.pid});
        access_ = std::make_shared<WorkspaceWindowAccessingAdapter>(access);
        running_ = std::make_shared<SystemRunningApplicationSnapshotProvider>(sim_.system().workspace, mainActor);
        inventory_ = std::make_shared<CoreGraphicsWindowInventoryProvider>(loop_.executor(), sim_.system().windowList);
        const auto names = std::make_shared<FinderVirtualLocationNames>(
            sim_.system().bundles, sim_.system().defaultsSuites,
            std::make_shared<platform::InMemoryPreferredLanguages>(QStringList{QStringLiteral("en")}));
        enumerator_ = FinderScriptingBridgeEnumerator::factory(loop_.executor(), sim_.system(), mainActor, names)();
        resolver_ = std::make_shared<RunningFinderProcessResolver>(
            RunningFinderProcessResolver::defaultFinderBundleIdentifier, sim_.system().workspace, mainActor);
        visibility_ = defaultFinderVisibilityReader(spaceAccess, sim_.system().workspace, clock_);
        coordinator_.emplace(
            catalog_,
            std::make_shared<FinderLiveWindowSource>(
                FinderLiveWindowSource::Environment{enumerator_, inventory_, resolver_, visibility_,
                                                    FinderCGWindowMapper(), sim_.system().workspace, clock_}),
            std::make_shared<ApplicationLiveWindowSource>(ApplicationLiveWindowSource::Environment{
                access_, running_, inventory_, sorvan.pid, {QStringLiteral("com.sorvan.app")}, clock_}));
    }

    void refresh()
    {
        loop_.runTask(
            coordinator_->refresh(std::nullopt, [](WindowCatalogRefreshProgress) { return reportNothing(); }));
    }

    // The reads a refresh makes, made directly: the running applications, the window list,
    // each application's windows and disappearances; the file manager's windows, the window
    // list again, its process, and each of its windows' visibility and launch date.
    void readDirectly() { loop_.runTask(readsOf(*this)); }

    std::size_t cataloguedWindows() { return loop_.runTask(catalog_->displayEntries()).size(); }

private:
    struct Application {
        WorkspaceApplication application;
        std::int32_t pid;
    };

    static Task<void> readsOf(RefreshScene& scene)
    {
        const std::vector<RunningApplicationSnapshot> running = co_await scene.running_->snapshots();
        benchmark::DoNotOptimize(running.size());
        const WindowServerInventoryResult list = co_await scene.inventory_->loadInventory();
        benchmark::DoNotOptimize(list.inventory());
        for (const Application& application : scene.applications_) {
            const std::vector<WorkspaceWindow> windows =
                co_await scene.access_->windows(application.application, application.pid, true);
            benchmark::DoNotOptimize(windows.size());
            const std::vector<WorkspaceWindowDisappearance> gone =
                co_await scene.access_->confirmedDisappearances(application.application, application.pid);
            benchmark::DoNotOptimize(gone.size());
        }
        const std::vector<FinderWindowSnapshot> browsers = co_await scene.enumerator_->enumerateWindows();
        const WindowServerInventoryResult joined = co_await scene.inventory_->loadInventory();
        const FinderProcessResolutionResult process = co_await scene.resolver_->resolve();
        benchmark::DoNotOptimize(process.cases().index());
        for (const WindowServerWindow& window : joined.inventory()->windows) {
            for (const FinderWindowSnapshot& browser : browsers) {
                if (std::int64_t(window.cgWindowID) == browser.sourceWindowID) {
                    benchmark::DoNotOptimize(scene.visibility_(window));
                    benchmark::DoNotOptimize(scene.sim_.system().workspace->runningApplication(window.ownerPID));
                }
            }
        }
    }

    sim::SimDesktopHarness sim_{sim::SimDesktopHarness::twoDisplaysWithMenuBar()};
    VirtualLoop loop_;
    // The loop's own clock, which the loop outlives every user of.
    std::shared_ptr<Clock> clock_{std::shared_ptr<Clock>(), &loop_.clock()};
    std::vector<Application> applications_;
    std::shared_ptr<WorkspaceWindowAccessingAdapter> access_;
    std::shared_ptr<SystemRunningApplicationSnapshotProvider> running_;
    std::shared_ptr<CoreGraphicsWindowInventoryProvider> inventory_;
    std::shared_ptr<FinderWindowEnumerating> enumerator_;
    std::shared_ptr<RunningFinderProcessResolver> resolver_;
    FinderVisibilityReader visibility_;
    std::shared_ptr<WindowCatalog> catalog_ = std::make_shared<WindowCatalog>(loop_.executor(), clock_);
    std::optional<WindowCatalogRefreshCoordinator> coordinator_;
};

void BM_FullRefresh(benchmark::State& state)
{
    // Every read logs a line; the benchmark measures the reads, not the terminal.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    const int windowsPerApplication = int(state.range(0));
    const int windows = applicationCount * windowsPerApplication + finderWindowCount;
    RefreshScene scene(windowsPerApplication);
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
            const double start = threadCpuNanoseconds();
            if (isRefresh)
                scene.refresh();
            else
                scene.readDirectly();
            (isRefresh ? refreshNs : readsNs) += threadCpuNanoseconds() - start;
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
