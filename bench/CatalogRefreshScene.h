/*
 * Populates a simulated desktop once, in the constructor, and then offers two ways over the same
 * state. The refresh goes through the coordinator, which draws on both window sources and is given
 * the catalog; the direct path awaits the underlying reads one after another and keeps no result.
 * Both use the same access, inventory, enumerator and resolver objects and run on the scene's own
 * virtual loop, so a benchmark can set one time against the other. Windows opened or closed later
 * through the harness change what both paths find.
 */
#pragma once

// A simulated desktop with 20 applications' windows and the file manager's, and the live
// window catalog's refresh over it, built as the composition root builds it; shared by the
// benchmarks that measure a refresh against its parts.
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

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace sorvan::bench {

inline constexpr int applicationCount = 20;
inline constexpr int finderWindowCount = 5;

// The progress callback must hand back a task; this one ends without waiting on anything, so
// reporting adds next to nothing to a measured refresh.
inline Task<void> reportNothing()
{
    // This statement is what makes the function a coroutine; without it there would be no task to
    // return.
    co_return;
}

// A simulated desktop with the applications' and the file manager's windows, both sources
// and the refresh built as the composition root builds them.
class CatalogRefreshScene {
public:
    // With 3 windows per application the desktop gets 20 × 3 + 5 = 65 windows. With 0 the
    // applications still run, and only the file manager has windows.
    explicit CatalogRefreshScene(int windowsPerApplication)
    {
        // Its pid goes to window access and to the application source. It is not added to
        // applications_, so the direct reads never ask for its windows.
        const sim::SimProcess sorvan = sim_.launchApp(QStringLiteral("com.sorvan.app"));
        for (int a = 0; a < applicationCount; ++a) {
            const sim::SimProcess application = sim_.launchApp(QStringLiteral("com.example.app%1").arg(a));
            // Identity and pid are kept together because window access takes both in the direct
            // reads.
            applications_.push_back({{application.bundleIdentifier, application.name}, application.pid});
            // Positions step by 4 across per window and 10 down per application: window 3 of
            // application 2 opens at (32, 60).
            for (int w = 0; w < windowsPerApplication; ++w)
                sim_.openWindow(application, {double(20 + w * 4), double(40 + a * 10), 600, 400});
        }
        const sim::SimProcess finder = sim_.fileManager().launch();
        for (int w = 0; w < finderWindowCount; ++w) {
            // Each window shows a folder of its own and sits 20 further right than the one before,
            // from x = 400 to x = 480.
            sim_.openBrowserWindow(finder, QStringLiteral("Folder %1").arg(w), {double(400 + w * 20), 100, 500, 300},
                                   sim::SimFileManagerTarget::folder(QStringLiteral("file:///Users/a/f%1/").arg(w)));
        }

        // The main actor is the same loop that runs everything else here, so running that one loop
        // drives all the work.
        const MainExecutor mainActor(loop_.executor());
        // Must be filled before the reference below is taken from it.
        spaceAccess_.emplace(WorkspaceSpaceNativeSymbols::load(sim_.loader()), sim_.system());
        const WorkspaceSpaceAccess& spaceAccess = *spaceAccess_;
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
        // The factory returns a callable; the trailing call makes the enumerator straight away.
        enumerator_ = FinderScriptingBridgeEnumerator::factory(loop_.executor(), sim_.system(), mainActor, names)();
        resolver_ = std::make_shared<RunningFinderProcessResolver>(
            RunningFinderProcessResolver::defaultFinderBundleIdentifier, sim_.system().workspace, mainActor);
        visibility_ = defaultFinderVisibilityReader(spaceAccess, sim_.system().workspace, clock_);
        // Built last, because the sources take the members assigned above, and those pointers are
        // null until then.
        coordinator_ = std::make_shared<WindowCatalogRefreshCoordinator>(
            loop_.executor(), catalog_,
            std::make_shared<FinderLiveWindowSource>(
                FinderLiveWindowSource::Environment{enumerator_, inventory_, resolver_, visibility_,
                                                    FinderCGWindowMapper(), sim_.system().workspace, clock_}),
            std::make_shared<ApplicationLiveWindowSource>(ApplicationLiveWindowSource::Environment{
                access_, running_, inventory_, sorvan.pid, {QStringLiteral("com.sorvan.app")}, clock_}));
    }

    // Returns only when the whole refresh has run on the loop. Nothing here resets the catalog
    // between calls, so a repeated refresh works on the one that earlier calls used.
    void refresh()
    {
        loop_.runTask(
            coordinator_->refresh(std::nullopt, [](WindowCatalogRefreshProgress) { return reportNothing(); }));
    }

    // The reads a refresh makes, made directly: the running applications, the window list,
    // each application's windows and disappearances; the file manager's windows, the window
    // list again, its process, and each of its windows' visibility and launch date.
    void readDirectly() { loop_.runTask(readsOf(*this)); }

    // Counts the catalog's display entries, not the windows open on the desktop; readDirectly()
    // does not change it. It runs a task on the loop, so keep it out of a timed section.
    std::size_t cataloguedWindows() { return loop_.runTask(catalog_->displayEntries()).size(); }

    // What a benchmark builds on top of the refresh.
    VirtualLoop& loop() { return loop_; }
    // An application launched through this is not in applications_, so readDirectly() does not ask
    // for its windows.
    sim::SimDesktopHarness& sim() { return sim_; }
    const std::shared_ptr<Clock>& clock() const { return clock_; }
    const WorkspaceSpaceAccess& spaceAccess() const { return *spaceAccess_; }
    const std::shared_ptr<WindowCatalog>& catalog() const { return catalog_; }
    const std::shared_ptr<WindowCatalogRefreshCoordinator>& coordinator() const { return coordinator_; }
    const std::shared_ptr<CoreGraphicsWindowInventoryProvider>& inventory() const { return inventory_; }
    const std::shared_ptr<FinderWindowEnumerating>& enumerator() const { return enumerator_; }
    const std::shared_ptr<RunningFinderProcessResolver>& resolver() const { return resolver_; }

private:
    struct Application {
        WorkspaceApplication application;
        std::int32_t pid;
    };

    // The coroutine holds the scene by reference, so the scene must live until the task ends;
    // readDirectly() ensures that by running it to completion.
    static Task<void> readsOf(CatalogRefreshScene& scene)
    {
        const std::vector<RunningApplicationSnapshot> running = co_await scene.running_->snapshots();
        // Using each result this way keeps the compiler from discarding it as unused.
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
        // Read again after the browsers are enumerated; the join below uses this second list, not
        // the first.
        const WindowServerInventoryResult joined = co_await scene.inventory_->loadInventory();
        const FinderProcessResolutionResult process = co_await scene.resolver_->resolve();
        benchmark::DoNotOptimize(process.cases().index());
        // Matches the two lists by window ID. For 65 listed windows and 5 browsers that is 325
        // comparisons, but the costlier visibility and process reads happen only on a match.
        for (const WindowServerWindow& window : joined.inventory()->windows) {
            for (const FinderWindowSnapshot& browser : browsers) {
                if (std::int64_t(window.cgWindowID) == browser.sourceWindowID) {
                    benchmark::DoNotOptimize(scene.visibility_(window));
                    benchmark::DoNotOptimize(scene.sim_.system().workspace->runningApplication(window.ownerPID));
                }
            }
        }
    }

    // The desktop and the loop are declared first, so they are destroyed last, after the members
    // built on them.
    sim::SimDesktopHarness sim_{sim::SimDesktopHarness::twoDisplaysWithMenuBar()};
    VirtualLoop loop_;
    // The loop's own clock, which the loop outlives every user of.
    std::shared_ptr<Clock> clock_{std::shared_ptr<Clock>(), &loop_.clock()};
    std::optional<WorkspaceSpaceAccess> spaceAccess_;
    std::vector<Application> applications_;
    std::shared_ptr<WorkspaceWindowAccessingAdapter> access_;
    std::shared_ptr<SystemRunningApplicationSnapshotProvider> running_;
    std::shared_ptr<CoreGraphicsWindowInventoryProvider> inventory_;
    std::shared_ptr<FinderWindowEnumerating> enumerator_;
    std::shared_ptr<RunningFinderProcessResolver> resolver_;
    FinderVisibilityReader visibility_;
    // Its initialiser uses loop_ and clock_, so both must stay declared above it.
    std::shared_ptr<WindowCatalog> catalog_ = std::make_shared<WindowCatalog>(loop_.executor(), clock_);
    std::shared_ptr<WindowCatalogRefreshCoordinator> coordinator_;
};

} // namespace sorvan::bench
