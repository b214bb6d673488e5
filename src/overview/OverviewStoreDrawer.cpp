/*
 * Starts and stops the overview's live work as the drawer, the accessibility permission, the
 * preview switch and the selected category change. Setters store their flag first and then apply
 * shared rules, which derive Finder polling and preview capture from the flags together. Losing
 * the permission invalidates running reads and empties what was shown. The workspace snapshot
 * refresh is a single background task, guarded by a handle and a generation number, that checks
 * its conditions again after waiting.
 */
#include "overview/OverviewStore.h"

#include "foundation/CancellationError.h"
#include "overview/OverviewPreviewScheduling.h"
#include "overview/WorkspaceSnapshotRefreshing.h"
#include "overview/monitor/WindowNotificationMonitoring.h"
#include "system/finder/ScreenCapturePermissionAuthorizing.h"
#include "system/finder/WindowConsoleStore.h"
#include "system/windows/AccessibilityPermissionAuthorizing.h"

namespace sorvan {

// Returns the permission as read now, whether or not it changed, so callers can branch on it
// directly.
bool OverviewStore::updateAccessibilityAuthorization()
{
    requireMainActor("OverviewStore::updateAccessibilityAuthorization");
    const bool trusted = accessibilityAuthorizer_->isAccessibilityTrusted();
    // An unchanged answer applies no rule, which is why setDrawerPresentationActive applies them
    // again itself.
    if (trusted == isAccessibilityAuthorized.value())
        return trusted;
    // Stored before the rules below run, because they read this value and not the local one.
    isAccessibilityAuthorized.set(trusted);
    if (trusted) {
        if (windowNotifications_)
            windowNotifications_->synchronize();
    } else {
        if (windowNotifications_)
            windowNotifications_->detachAll();
        // Whatever a refresh or visibility read under way finds now belongs to no one.
        ++refreshGeneration_;
        ++visibilityGeneration_;
        // While this is true handleWindowVisibilityChange starts no refresh, so it is cleared
        // along with the generation of the refresh it stood for.
        isRefreshing.set(false);
        cancelWorkspaceSnapshotRefresh();
        if (previewScheduler_->isPresentationActive())
            stopPreviewPresentation();
        // An empty target list drops the previews of windows that can no longer be verified.
        previewScheduler_->updateTargets({}, true);
        message.set(std::nullopt);
        onScreenIdentities.set({});
    }
    applyFinderPollingRule();
    applyPreviewPresentationRule();
    return trusted;
}

void OverviewStore::setDrawerPresentationActive(bool active)
{
    requireMainActor("OverviewStore::setDrawerPresentationActive");
    // Written before anything else because the permission update and both rules read it.
    isDrawerPresentationActive_ = active;
    if (!active) {
        drawerDisplayID_.reset();
        // The context holds a copy of the drawer's display, so the two are cleared together;
        // otherwise locations would still be presented relative to a hidden drawer.
        locationContext.modify([](WorkspaceLocationContext& context) { context.currentDisplayID.reset(); });
    }
    updateAccessibilityAuthorization();
    if (windowNotifications_)
        windowNotifications_->synchronize();
    if (active) {
        // Needed even after the permission update: when the permission is the same as before, that
        // call returned early and the new drawer flag has had no effect yet.
        applyFinderPollingRule();
        applyPreviewPresentationRule();
    } else {
        // A task past its sleep runs to its end: cut short, its refresh would leave the tabs
        // loading. It finds the drawer hidden or ends its work as usual.
        if (windowNotificationTaskSleeping_) {
            windowNotificationTask_.cancel();
            windowNotificationTask_ = TaskHandle<void>();
            windowNotificationTaskSleeping_ = false;
        }
        // Changes collected for the hidden drawer are dropped rather than processed when it next
        // opens.
        pendingWindowNotifications_ = WindowNotificationBatch();
        finderStore_->setWindowControlStatePollingActive(false);
        if (previewScheduler_->isPresentationActive())
            stopPreviewPresentation();
    }
    // With the drawer hidden this returns at its first test. A snapshot task still waiting for its
    // permission answer finds the flag false and skips the refresh.
    startWorkspaceSnapshotRefreshIfNeeded();
}

void OverviewStore::setWindowPreviewEnabled(bool enabled)
{
    requireMainActor("OverviewStore::setWindowPreviewEnabled");
    if (isWindowPreviewEnabled.value() == enabled)
        return;
    isWindowPreviewEnabled.set(enabled);
    applyPreviewPresentationRule();
    if (enabled)
        startWorkspaceSnapshotRefreshIfNeeded();
    else
        cancelWorkspaceSnapshotRefresh();
}

Task<void> OverviewStore::handleWindowVisibilityChange()
{
    requireMainActor("OverviewStore::handleWindowVisibilityChange");
    const auto self = shared_from_this();
    if (!isDrawerPresentationActive_)
        co_return;
    // Read before the update below overwrites it, to tell a permission just granted from one that
    // was already there.
    const bool wasAuthorized = isAccessibilityAuthorized.value();
    if (!updateAccessibilityAuthorization())
        co_return;
    // performLayout relies on no refresh starting while its target is listed, so a running layout
    // holds this one back.
    if (isRefreshing.value() || !layoutOperations.value().empty())
        co_return;
    co_await refresh(false, std::nullopt);
    // The permission arrived with this very change, so the snapshot refresh, which could not start
    // without it, gets its chance now.
    if (!wasAuthorized)
        startWorkspaceSnapshotRefreshIfNeeded();
}

void OverviewStore::selectCategory(std::optional<OverviewCategory> category)
{
    requireMainActor("OverviewStore::selectCategory");
    selectedCategory_ = category;
    // The category is kept both here and in the scheduler; comparing with the scheduler's own copy
    // avoids rescheduling when the same category is selected again.
    if (previewScheduler_->selectedCategory() != category) {
        previewScheduler_->setSelectedCategory(category);
        previewScheduler_->reschedule(false, false);
    }
    startWorkspaceSnapshotRefreshIfNeeded();
}

void OverviewStore::setWindowScope(OverviewWindowScope scope)
{
    requireMainActor("OverviewStore::setWindowScope");
    // A false result from set ends the call, leaving the preview targets as they are.
    if (!windowScope.set(scope))
        return;
    previewScheduler_->updateTargets(previewTargets(), true);
}

void OverviewStore::applyFinderPollingRule()
{
    finderStore_->setWindowControlStatePollingActive(isDrawerPresentationActive_ && isAccessibilityAuthorized.value());
}

void OverviewStore::applyPreviewPresentationRule()
{
    const bool wanted =
        isDrawerPresentationActive_ && isAccessibilityAuthorized.value() && isWindowPreviewEnabled.value();
    // Compares the wanted state with the actual one, so the rule can be applied repeatedly without
    // restarting or cancelling captures.
    if (previewScheduler_->isPresentationActive() == wanted)
        return;
    if (wanted) {
        previewScheduler_->setPresentationActive(true);
        previewScheduler_->reschedule(false, false);
    } else {
        stopPreviewPresentation();
    }
}

void OverviewStore::stopPreviewPresentation()
{
    // Presentation is switched off before the capture is cancelled, so the scheduler is already
    // inactive when the cancellation reaches it.
    previewScheduler_->setPresentationActive(false);
    previewScheduler_->cancelCapture(true);
}

void OverviewStore::cancelWorkspaceSnapshotRefresh()
{
    workspaceSnapshotRefreshTask_.cancel();
    // An empty handle is what allows the next refresh to start; the cancelled task may still be
    // unwinding.
    workspaceSnapshotRefreshTask_ = TaskHandle<void>();
}

void OverviewStore::startWorkspaceSnapshotRefreshIfNeeded()
{
    requireMainActor("OverviewStore::startWorkspaceSnapshotRefreshIfNeeded");
    // A valid handle means a task is already under way, so at most one is tracked at a time. The
    // other tests are repeated in the task after its wait.
    if (!isDrawerPresentationActive_ || !isAccessibilityAuthorized.value() || !isWindowPreviewEnabled.value()
        || selectedCategory_ != OverviewCategory::workspace || workspaceSnapshotRefreshTask_.isValid()
        || !workspaceSnapshotRefresher_)
        return;
    // Identifies which task owns the handle. If task 1 is cancelled and task 2 starts, the counter
    // is 2, so task 1 ends with 1 and leaves the handle of task 2 alone.
    const std::uint64_t generation = ++workspaceSnapshotRefreshGeneration_; // unsigned: wraps
    workspaceSnapshotRefreshTask_ =
        spawn(mainActor_.executor(), runWorkspaceSnapshotRefresh(weak_from_this(), generation));
}

Task<void> OverviewStore::runWorkspaceSnapshotRefresh(std::weak_ptr<OverviewStore> weak, std::uint64_t generation)
{
    std::shared_ptr<ScreenCapturePermissionAuthorizing> authorizer;
    std::shared_ptr<WorkspaceSnapshotRefreshing> refresher;
    // The store is locked just long enough to copy its two helpers, so that waiting on the
    // permission does not keep the store alive.
    if (const auto store = weak.lock()) {
        authorizer = store->screenCapturePermissionAuthorizer_;
        refresher = store->workspaceSnapshotRefresher_;
    } else {
        co_return;
    }
    try {
        const bool granted = co_await authorizer->preflightAccess();
        const bool cancelled = co_await isCancelled();
        bool wanted = false;
        // The drawer, permission, switch or category may have changed during the wait, so they are
        // read afresh; a store that is gone leaves wanted false.
        if (const auto store = weak.lock()) {
            wanted = granted && !cancelled && store->isDrawerPresentationActive_
                && store->isAccessibilityAuthorized.value() && store->isWindowPreviewEnabled.value()
                && store->selectedCategory_ == OverviewCategory::workspace;
        }
        if (wanted)
            co_await refresher->refreshSnapshots();
    } catch (const CancellationError&) {
        // Cancelled while waiting: the handle is cleared below like after any other end.
    }
    // A task started after this one was cancelled keeps its own handle.
    if (const auto store = weak.lock(); store && store->workspaceSnapshotRefreshGeneration_ == generation)
        store->workspaceSnapshotRefreshTask_ = TaskHandle<void>();
}

} // namespace sorvan
