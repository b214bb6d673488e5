/*
 * Runs a refresh as a small tree of free coroutines. refreshCatalog obtains a generation number,
 * then starts one branch for the file manager and one for the applications and waits for both.
 * Each branch passes what it reads to the catalog under that number and awaits the progress
 * callback after each step it reports. Errors thrown by the catalog's apply are turned into values
 * on the way, so they reach the receiver inside a report.
 */
#include "catalog/sources/WindowCatalogRefreshCoordinator.h"

#include "foundation/RunOn.h"
#include "foundation/TaskGroup.h"
#include "system/finder/CaughtErrorSnapshot.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

namespace sorvan {

namespace {

using Progress = OverviewCatalogRefreshing::Progress;

// Only the bundle identifier decides: a set naming any instance of the file manager refreshes it.
bool isFinder(const LiveProcessIdentity& process)
{
    return process.applicationBundleIdentifier == QStringLiteral("com.apple.finder");
}

// Hands one result to the catalog; the snapshot of the error it threw, or none.
Task<std::optional<NSErrorSnapshot>> applyResult(std::shared_ptr<WindowCatalog> catalog, LiveWindowSourceResult result,
                                                 WindowCatalogSourceID source, std::uint64_t generation)
{
    // Returned as a value so that the caller can go on and put it in its report; an exception let
    // through here would end the whole branch before that report was sent.
    std::optional<NSErrorSnapshot> error;
    try {
        co_await catalog->apply(std::move(result), std::move(source), generation);
    } catch (...) {
        error = caughtErrorSnapshot(std::current_exception());
    }
    co_return error;
}

Task<void> refreshFinder(std::shared_ptr<WindowCatalog> catalog, std::shared_ptr<FinderLiveWindowSourcing> source,
                         std::optional<LiveProcessIdentitySet> processes, std::uint64_t generation, Progress progress)
{
    std::optional<NSErrorSnapshot> error;
    // No set means everything. For an empty set any_of gives false, so nothing is read and the
    // error stays none.
    if (!processes || std::any_of(processes->begin(), processes->end(), isFinder)) {
        LiveWindowSourceResult result = co_await source->loadObservations();
        error = co_await applyResult(catalog, std::move(result), WindowCatalogSourceID::finder(), generation);
    }
    // Sent even when nothing was read: a receiver that waits for the category's last report would
    // otherwise wait for ever.
    WindowCatalogRefreshProgress report{OverviewCategory::finder, true, std::move(error), std::nullopt};
    co_await progress(std::move(report));
}

// Handles one application's result, called through the callback that refreshApplications gives to
// the source. The report goes out only after the catalog has dealt with the result, so a receiver
// that looks at the catalog then finds it up to date.
Task<void> applyApplicationResult(std::shared_ptr<WindowCatalog> catalog, std::uint64_t generation, Progress progress,
                                  WindowCatalogSourceID source, LiveWindowSourceResult result)
{
    // Copied out before source is moved into applyResult below; afterwards the identity could no
    // longer be read from it. A source that is not an application leaves this empty.
    std::optional<LiveProcessIdentity> application;
    if (const auto* named = std::get_if<WindowCatalogSourceID::Application>(&source.cases()))
        application = named->process;
    std::optional<NSErrorSnapshot> error =
        co_await applyResult(catalog, std::move(result), std::move(source), generation);
    WindowCatalogRefreshProgress report{OverviewCategory::application, false, std::move(error), std::move(application)};
    co_await progress(std::move(report));
}

Task<void> refreshApplications(std::shared_ptr<WindowCatalog> catalog,
                               std::shared_ptr<ApplicationLiveWindowSourcing> source,
                               std::optional<LiveProcessIdentitySet> processes, std::uint64_t generation,
                               Progress progress)
{
    // The file manager is no application of this source; an empty set stays empty and reads
    // none.
    std::optional<LiveProcessIdentitySet> filter;
    if (processes) {
        // Engaged before copying, because an empty set and no set mean opposite things. A set of
        // the file manager and one application becomes that application alone; a set of just the
        // file manager becomes an empty set, not none, which would read every application.
        filter.emplace();
        std::copy_if(processes->begin(), processes->end(), std::inserter(*filter, filter->end()),
                     [](const LiveProcessIdentity& process) { return !isFinder(process); });
    }
    // An ordinary lambda that returns the task of a free coroutine. Its captures are copied into
    // that coroutine's parameters, so a running task does not refer back to the lambda. The
    // progress callback is copied here, not moved, because the final report needs it too.
    ApplicationLiveWindowSourcing::ResultCallback onResult =
        [catalog, generation, progress](WindowCatalogSourceID application, LiveWindowSourceResult result) {
            return applyApplicationResult(catalog, generation, progress, std::move(application), std::move(result));
        };
    ApplicationLiveWindowRead read = co_await source->loadObservations(std::move(filter), std::move(onResult));
    // Every running process counts, whatever the filter: an application that quit is dropped
    // even by a refresh of other processes.
    co_await catalog->reconcile(std::move(read.runningProcesses), generation);
    // Must follow the reconcile: this report tells the receiver that the category is finished, and
    // the windows of ended processes have to be gone by then.
    WindowCatalogRefreshProgress report{OverviewCategory::application, true, std::nullopt, std::nullopt};
    co_await progress(std::move(report));
}

Task<void> refreshCatalog(std::shared_ptr<WindowCatalog> catalog,
                          std::shared_ptr<FinderLiveWindowSourcing> finderSource,
                          std::shared_ptr<ApplicationLiveWindowSourcing> applicationSource,
                          std::optional<LiveProcessIdentitySet> processes, Progress progress)
{
    // Taken before anything is read: from now on the catalog drops every older refresh's results.
    const std::uint64_t generation = co_await catalog->advanceGeneration();
    // Both children run on the executor this coroutine is already on.
    TaskGroup<void> children(co_await asio::this_coro::executor);
    // This branch takes copies of the set and the callback, since the next spawn moves them away;
    // swapping the two lines would hand it moved-from values.
    children.spawn(refreshFinder(catalog, std::move(finderSource), processes, generation, progress));
    children.spawn(refreshApplications(catalog, std::move(applicationSource), std::move(processes), generation,
                                       std::move(progress)));
    co_await children.waitAll();
}

} // namespace

WindowCatalogRefreshCoordinator::WindowCatalogRefreshCoordinator(
    Executor executor, std::shared_ptr<WindowCatalog> catalog, std::shared_ptr<FinderLiveWindowSourcing> finderSource,
    std::shared_ptr<ApplicationLiveWindowSourcing> applicationSource)
    : executor_(std::move(executor))
    , catalog_(std::move(catalog))
    , finderSource_(std::move(finderSource))
    , applicationSource_(std::move(applicationSource))
{
    // The coroutines dereference all three without a test, so a null is refused before a refresh
    // can start.
    if (!catalog_ || !finderSource_ || !applicationSource_)
        throw std::invalid_argument("WindowCatalogRefreshCoordinator needs the catalog and both sources");
}

Task<void> WindowCatalogRefreshCoordinator::refresh(std::optional<LiveProcessIdentitySet> processes, Progress progress)
{
    // The shared pointers are copied into refreshCatalog's parameters at this call, which is how a
    // refresh keeps the catalog and the sources alive.
    return runOn(executor_,
                 refreshCatalog(catalog_, finderSource_, applicationSource_, std::move(processes), std::move(progress)));
}

} // namespace sorvan
