/*
 * Runs a refresh of the overview: Finder windows, window visibility and Scene cards are read in
 * three spawned branches beside the window catalog, whose progress reports are applied as they
 * arrive. Refreshes may overlap, so each takes a generation number, and results are dropped once a
 * newer refresh has begun or the accessibility permission is gone. Scene reads carry a second
 * number of their own, because they can also run outside a refresh. activeRefreshCount_ covers the
 * whole run; when it falls to zero, finishRefresh releases the waiters and lets held window
 * notifications proceed.
 */
#include "overview/OverviewStore.h"

#include "catalog/WindowCatalog.h"
#include "catalog/sources/OverviewCatalogRefreshing.h"
#include "foundation/CancellationError.h"
#include "foundation/Gate.h"
#include "foundation/Log.h"
#include "localisation/StringInterpolation.h"
#include "overview/OverviewPreviewScheduling.h"
#include "overview/OverviewWorkspaceCoordinating.h"
#include "repository/WorkspaceCatalogReadFailure.h"
#include "repository/WorkspaceRepository.h"
#include "repository/WorkspaceRepositoryError.h"
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"
#include "system/finder/CaughtErrorSnapshot.h"
#include "system/finder/WindowConsoleStore.h"

#include <algorithm>
#include <exception>

namespace sorvan {

namespace {

bool isFinderProcess(const LiveProcessIdentity& process)
{
    return process.applicationBundleIdentifier == QStringLiteral("com.apple.finder");
}

OverviewCatalogSourceUpdate sourceUpdate(WindowCatalogRefreshProgress progress)
{
    return OverviewCatalogSourceUpdate{progress.category, progress.isComplete, std::move(progress.catalogError),
                                       std::move(progress.application)};
}

// One catalog report, on the main actor: a file-manager report waits for the file-manager
// branch, so that its cards come from the windows this same refresh read.
Task<void> applyReportedUpdate(std::weak_ptr<OverviewStore> weak, TaskHandle<void> finderBranch,
                               OverviewCatalogSourceUpdate update,
                               std::function<Task<void>(OverviewStore&, OverviewCatalogSourceUpdate)> apply)
{
    if (update.category == OverviewCategory::finder)
        co_await finderBranch.value();
    // Looked up after the wait, so a report whose store has gone in the meantime is dropped.
    const auto store = weak.lock();
    if (!store)
        co_return;
    co_await apply(*store, std::move(update));
}

} // namespace

// Without changedProcesses the refresh is a full one; with a set, the catalog is asked about those
// processes and the Finder read is skipped unless Finder is among them. It returns without doing
// anything while a layout runs or without the accessibility permission. showsProgress also drives
// the progress state, stops a running preview capture, and is handed on to the preview scheduler
// with the results.
Task<void> OverviewStore::refresh(bool showsProgress, std::optional<LiveProcessIdentitySet> changedProcesses)
{
    requireMainActor("OverviewStore::refresh");
    // Keeps the store alive across the awaits below, even if the caller lets go of it.
    const auto self = shared_from_this();
    if (!layoutOperations.value().empty())
        co_return;
    if (!updateAccessibilityAuthorization())
        co_return;

    // The early returns above come before this line, so they owe no finishRefresh; from here on,
    // both the normal end and the handler call it once.
    ++activeRefreshCount_;
    const std::uint64_t generation = ++refreshGeneration_; // unsigned: wraps
    std::optional<NSErrorSnapshot> catalogFailure;
    TaskHandle<void> finderBranch;
    TaskHandle<void> visibilityBranch;
    TaskHandle<void> workspaceBranch;
    try {
        if (showsProgress) {
            isRefreshing.set(true);
            previewScheduler_->cancelCapture(false);
        }
        // A category leaves this set when its complete result is applied, so the three can finish
        // at different times.
        loadingCategories.set({OverviewCategory::finder, OverviewCategory::application, OverviewCategory::workspace});
        // Other kinds of issue stay visible until applyRefreshSnapshot replaces them.
        sourceIssues.update([](std::vector<OverviewSourceIssue>& issues) {
            std::erase_if(issues, [](const OverviewSourceIssue& issue) {
                return std::holds_alternative<OverviewSourceIssue::Catalog>(issue.cases());
            });
        });

        const Executor& executor = mainActor_.executor();
        // Started before the progress callback is built, because the callback copies this handle
        // in order to wait for the Finder read.
        finderBranch = spawn(executor, refreshFinderWindowsIfNeeded(self, changedProcesses));
        visibilityBranch = spawn(executor, refreshVisibilityBranch(self, showsProgress));
        workspaceBranch = spawn(executor, refreshWorkspaceCards(self, generation));

        // The refresher may report from other executors: each report hops to the main actor.
        OverviewCatalogRefreshing::Progress onUpdate = [weak = weak_from_this(), mainActor = mainActor_, finderBranch,
                                                        generation, showsProgress](WindowCatalogRefreshProgress progress) {
            // The generation travels with the report: one that arrives after a newer refresh has
            // begun is dropped in applyCatalogUpdate.
            std::function<Task<void>(OverviewStore&, OverviewCatalogSourceUpdate)> apply =
                [generation, showsProgress](OverviewStore& store, OverviewCatalogSourceUpdate update) {
                    return store.applyCatalogUpdate(std::move(update), generation, showsProgress);
                };
            // A plain lambda, not a coroutine: its captures are copied into the parameters of
            // applyReportedUpdate, so the running task does not depend on this closure staying
            // alive.
            auto body = [weak, finderBranch, update = sourceUpdate(std::move(progress)), apply]() {
                return applyReportedUpdate(weak, finderBranch, update, apply);
            };
            return mainActor.run(std::move(body));
        };
        try {
            // A failure here does not end the refresh: it is kept, the branches are still awaited,
            // and the error is applied afterwards. A cancellation goes to the outer handler
            // instead.
            co_await catalogRefresher_->refresh(changedProcesses, std::move(onUpdate));
        } catch (const CancellationError&) {
            throw;
        } catch (...) {
            // The banner shows its words; the domain and code are for the log.
            catalogFailure = caughtErrorSnapshot(std::current_exception());
            logError(lcDrawerPanel(), "window catalog refresh failed detail=%1", catalogFailure->diagnosticText());
        }

        co_await finderBranch.value();
        co_await visibilityBranch.value();
        co_await workspaceBranch.value();

        // A refresh that was overtaken leaves the loading state alone. If 8 starts while 7 runs, 7
        // ends without clearing the progress that 8 has set.
        if (isCurrentRefresh(generation)) {
            bool stillCurrent = true;
            if (catalogFailure) {
                // The failure is applied to both window categories as a complete update, which
                // takes them out of the loading set although no result came.
                OverviewCatalogSourceUpdate finderUpdate{OverviewCategory::finder, true, catalogFailure, std::nullopt};
                co_await applyCatalogUpdate(std::move(finderUpdate), generation, showsProgress);
                OverviewCatalogSourceUpdate applicationUpdate{OverviewCategory::application, true, catalogFailure,
                                                              std::nullopt};
                co_await applyCatalogUpdate(std::move(applicationUpdate), generation, showsProgress);
                // The two calls above suspend, so a newer refresh may have started since the first
                // check.
                stillCurrent = generation == refreshGeneration_;
            }
            if (stillCurrent) {
                loadingCategories.set({});
                isRefreshing.set(false);
            }
        }
    } catch (...) {
        // A cancellation ends the refresh here, counted out like any other; the Scene branch is
        // this refresh's own child and goes with it.
        workspaceBranch.cancel();
        finishRefresh();
        throw;
    }
    finishRefresh();
}

// Not a coroutine: the statuses are shown during the call itself, before the refresh is created.
Task<void> OverviewStore::refreshAfterChange()
{
    showCoordinatorStatuses();
    return refresh(true, std::nullopt);
}

// Compared for equality, not order, so the wrap of the counter does no harm. Losing the permission
// makes every running refresh outdated at once.
bool OverviewStore::isCurrentRefresh(std::uint64_t generation) const
{
    return isAccessibilityAuthorized.value() && generation == refreshGeneration_;
}

Task<void> OverviewStore::applyCatalogUpdate(OverviewCatalogSourceUpdate update, std::uint64_t generation,
                                             bool showsProgress)
{
    const auto self = shared_from_this();
    // One read: windows and source states from two reads could straddle a change. A report
    // that follows one application's result needs only that application's windows: copying
    // every window for each application made a refresh grow with applications times windows.
    WindowCatalog::DisplayState catalog;
    // applyRefreshSnapshot tests the same condition to tell a partial list from a full one. If the
    // two differed, one application's windows could be taken for the whole catalog and the other
    // cards would be lost.
    if (update.category == OverviewCategory::application && update.application)
        catalog = co_await catalog_->displayState(*update.application);
    else
        catalog = co_await catalog_->displayState();
    // Checked after the read, since a newer refresh can begin while it is suspended.
    if (!isCurrentRefresh(generation))
        co_return;
    applyRefreshSnapshot(update, catalog.entries, catalog.sourceStates, showsProgress);
    // An incomplete update still changes the cards but leaves its category marked as loading.
    if (update.isComplete) {
        loadedCategories.update([&](std::set<OverviewCategory>& categories) { categories.insert(update.category); });
        loadingCategories.update([&](std::set<OverviewCategory>& categories) { categories.erase(update.category); });
    }
}

Task<void> OverviewStore::refreshFinderWindowsIfNeeded(std::shared_ptr<OverviewStore> self,
                                                       std::optional<LiveProcessIdentitySet> changedProcesses)
{
    // Any set without Finder in it ends the branch here, an empty one included; the windows from
    // the last Finder read then stay in use.
    if (changedProcesses && std::ranges::none_of(*changedProcesses, isFinderProcess))
        co_return;
    const std::shared_ptr<WindowConsoleStore> finderStore = self->finderStore_;
    co_await finderStore->refresh();
    // The store's refresh returns at once while another read, open or close of its own runs;
    // the cards must not be built from a read that is still under way.
    co_await finderStore->waitForRefreshCompletion();
}

// The shared pointer lives in this coroutine's frame, so the store outlasts the spawned work.
Task<void> OverviewStore::refreshVisibilityBranch(std::shared_ptr<OverviewStore> self, bool showsProgress)
{
    co_await self->refreshWindowVisibility(showsProgress);
}

Task<void> OverviewStore::refreshWorkspaceCards(std::shared_ptr<OverviewStore> self, std::uint64_t generation)
{
    // Rebinding comes before the read, so that the document read next can already contain its
    // changes.
    co_await self->rebindScenesAfterDesktopChange();
    // Numbered when the read starts, not when it ends, so that applyWorkspaceRead can order
    // overlapping reads by their age.
    const std::uint64_t read = ++self->workspaceReads_;
    const OverviewWorkspaceDocumentLoadResult result = co_await readWorkspaceDocument(self);
    if (!self->isCurrentRefresh(generation))
        co_return;
    self->applyWorkspaceRead(read, result);
}

// Reads the Scenes alone, without a generation and without raising activeRefreshCount_. It may
// overlap a refresh, and the read number settles which result stays.
Task<void> OverviewStore::refreshScenes()
{
    requireMainActor("OverviewStore::refreshScenes");
    const auto self = shared_from_this();
    if (!isAccessibilityAuthorized.value())
        co_return;
    const std::uint64_t read = ++workspaceReads_;
    const OverviewWorkspaceDocumentLoadResult result = co_await readWorkspaceDocument(self);
    if (!isAccessibilityAuthorized.value())
        co_return;
    applyWorkspaceRead(read, result);
}

void OverviewStore::applyWorkspaceRead(std::uint64_t read, const OverviewWorkspaceDocumentLoadResult& result)
{
    // A read that began earlier holds an older catalog than one already shown.
    if (read < shownWorkspaceRead_)
        return;
    // If read 5 finishes before 4, 5 is shown and 4 is then dropped; if 4 finishes first, it is
    // shown until 5 replaces it.
    shownWorkspaceRead_ = read;
    applyWorkspaceDocumentResult(result);
    loadedCategories.update([](std::set<OverviewCategory>& categories) {
        categories.insert(OverviewCategory::workspace);
    });
    loadingCategories.update([](std::set<OverviewCategory>& categories) {
        categories.erase(OverviewCategory::workspace);
    });
}

// Turns the configured source into a result. Read errors become a failure result that the cards
// can show; a cancellation alone is passed on from the repository reads.
Task<OverviewWorkspaceDocumentLoadResult> OverviewStore::readWorkspaceDocument(std::shared_ptr<OverviewStore> self)
{
    if (const auto* source = std::get_if<OverviewWorkspaceDocumentSource::Repository>(&self->workspaceSource_.cases())) {
        std::optional<OverviewWorkspaceDocumentLoadResult> result;
        try {
            // A catalog that another program made unreadable while Sorvan runs shows as one that
            // could not be read at start: the Scenes held in memory are no longer the file's.
            if (std::optional<WorkspaceRepositoryError> unreadable = co_await source->repository->unreadableCatalog()) {
                result = OverviewWorkspaceDocumentLoadResult::failure(
                    NSErrorSnapshot(*unreadable),
                    WorkspaceCatalogReadFailure::of(*unreadable, source->repository->fileURL().toLocalFile()));
            } else {
                WorkspaceCatalogDocument document = co_await source->repository->latestDocument();
                result = OverviewWorkspaceDocumentLoadResult::success(std::move(document));
            }
        } catch (const CancellationError&) {
            throw;
        } catch (...) {
            result = OverviewWorkspaceDocumentLoadResult::failure(caughtErrorSnapshot(std::current_exception()));
        }
        // Set on every path that gets here: the two branches and the last handler each fill it,
        // and a cancellation has already left.
        co_return std::move(*result);
    }
    if (const auto* fixed = std::get_if<OverviewWorkspaceDocumentSource::Document>(&self->workspaceSource_.cases()))
        co_return OverviewWorkspaceDocumentLoadResult::success(fixed->document);
    const auto& unavailable = std::get<OverviewWorkspaceDocumentSource::Unavailable>(self->workspaceSource_.cases());
    co_return OverviewWorkspaceDocumentLoadResult::failure(unavailable.error, unavailable.readFailure);
}

// A failed rebinding is shown as a message and not thrown, so refreshWorkspaceCards goes on to
// read the Scenes.
Task<void> OverviewStore::rebindScenesAfterDesktopChange()
{
    requireMainActor("OverviewStore::rebindScenesAfterDesktopChange");
    const auto self = shared_from_this();
    const std::shared_ptr<OverviewWorkspaceCoordinating> coordinator = workspaceCoordinator_;
    if (!coordinator)
        co_return;
    std::exception_ptr failure;
    try {
        co_await coordinator->rebindDeletedDesktopWorkspaces();
    } catch (const CancellationError&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        showMessage(L10n::message("Scene 位置未更新：", errorDetailText(failure)), Message::Style::error);
}

// Must be called once for each increment of activeRefreshCount_. With two refreshes running, the
// first to end takes the count from 2 to 1 and returns; the second takes it to 0 and wakes the
// waiters.
void OverviewStore::finishRefresh()
{
    --activeRefreshCount_;
    if (activeRefreshCount_ > 0)
        return;
    // The list is swapped out before any gate opens, so a waiter added during the loop joins a new
    // list and does not change the one being walked.
    const auto waiters = std::exchange(refreshCompletionWaiters_, {});
    for (const auto& waiter : waiters)
        waiter->open();
    scheduleWindowNotificationProcessing();
}

Task<void> OverviewStore::waitForRefreshCompletion()
{
    requireMainActor("OverviewStore::waitForRefreshCompletion");
    // With nothing running there would be no finishRefresh to open the gate, so waiting would not
    // end.
    if (activeRefreshCount_ <= 0)
        co_return;
    auto waiter = std::make_shared<Gate>();
    enqueueRefreshCompletionWaiter(waiter);
    co_await waiter->wait();
}

void OverviewStore::enqueueRefreshCompletionWaiter(std::shared_ptr<Gate> waiter)
{
    requireMainActor("OverviewStore::enqueueRefreshCompletionWaiter");
    refreshCompletionWaiters_.push_back(std::move(waiter));
}

// After a reset to 41 the next refresh takes 42. A running refresh that holds a number other than
// 41 no longer applies its results.
void OverviewStore::resetRefreshGeneration(std::uint64_t generation)
{
    requireMainActor("OverviewStore::resetRefreshGeneration");
    refreshGeneration_ = generation;
}

} // namespace sorvan
