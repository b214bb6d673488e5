/*
 * Gathers window events while the drawer is shown and handles them in batches after a delay.
 * Events collect in pendingWindowNotifications_; one delayed task then takes the whole set, writes
 * new frames for windows the overview lists, and runs a partial refresh for the processes that
 * need more. Running refreshes and layouts hold this work back. The events then stay pending, and
 * scheduling is tried again when the refresh count reaches zero or a task ends.
 */
#include "overview/OverviewStore.h"

#include "foundation/CancellationError.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "foundation/TaskHandle.h"
#include "overview/monitor/WindowNotificationMonitoring.h"

namespace sorvan {

void OverviewStore::enqueueWindowNotification(const WindowNotificationEvent& event)
{
    requireMainActor("OverviewStore::enqueueWindowNotification");
    if (!isDrawerPresentationActive_ || !isAccessibilityAuthorized.value())
        return;
    pendingWindowNotifications_.events.insert(event);
    scheduleWindowNotificationProcessing();
}

void OverviewStore::scheduleWindowNotificationProcessing()
{
    // A valid handle means a task is already waiting or working, so new events just join the set;
    // endWindowNotificationTask looks for them later.
    if (!isDrawerPresentationActive_ || !isAccessibilityAuthorized.value() || windowNotificationTask_.isValid()
        || activeRefreshCount_ != 0 || !layoutOperations.value().empty() || pendingWindowNotifications_.isEmpty())
        return;
    const std::uint64_t task = ++windowNotificationTaskNumber_; // unsigned: wraps
    windowNotificationTaskSleeping_ = true;
    windowNotificationTask_ = spawn(mainActor_.executor(), processWindowNotifications(weak_from_this(), task));
}

Task<void> OverviewStore::processWindowNotifications(std::weak_ptr<OverviewStore> store, std::uint64_t task)
{
    std::shared_ptr<Clock> clock;
    if (const auto owner = store.lock())
        clock = owner->clock_;
    if (!clock)
        co_return;
    // The sleeping task keeps no store alive; cancelled here, it touches nothing.
    try {
        co_await clock->sleep(windowNotificationDelay);
    } catch (const CancellationError&) {
        co_return;
    }
    const auto self = store.lock();
    if (!self)
        co_return;
    // An older task must not clear the flag once it belongs to a newer one.
    if (task == self->windowNotificationTaskNumber_)
        self->windowNotificationTaskSleeping_ = false;
    co_await self->processPendingWindowNotifications(task);
}

Task<void> OverviewStore::processPendingWindowNotifications(std::uint64_t task)
{
    // The state may have changed during the sleep. Leaving before the exchange below keeps the
    // events pending for a later task.
    if (!isDrawerPresentationActive_ || !isAccessibilityAuthorized.value() || activeRefreshCount_ != 0
        || !layoutOperations.value().empty()) {
        endWindowNotificationTask(task);
        co_return;
    }
    // Taken out in one step: events that arrive during the awaits below go into a new set and do
    // not disturb this loop.
    const WindowNotificationBatch batch = std::exchange(pendingWindowNotifications_, WindowNotificationBatch());
    LiveProcessIdentitySet refreshed;
    for (const WindowNotificationEvent& event : batch.events) {
        if (event.requiresRefresh())
            refreshed.insert(event.process);
    }

    for (const WindowNotificationEvent& event : batch.resolve()) {
        // Counted as a refresh, so that a layout waits until the window's frame is written.
        ++activeRefreshCount_;
        const std::optional<WindowLayoutTarget> target = layoutTarget(event);
        std::optional<WorkspaceRect> frame;
        if (target && windowNotifications_)
            frame = windowNotifications_->readBounds(event);
        if (target && frame) {
            try {
                co_await updateLayoutBounds(*target, *frame);
            } catch (...) {
                // The count goes down first, since scheduling refuses to start a task while it is
                // above zero.
                finishRefresh();
                endWindowNotificationTask(task);
                throw;
            }
            logInfo(lcWindowNotificationUpdates(), "geometry-updated pid=%1 window=%2", event.process.processIdentifier,
                    *event.windowID);
        } else {
            // A window the overview does not list, or whose frame is unreadable: its process
            // is read again instead.
            refreshed.insert(event.process);
        }
        finishRefresh();
        if (!layoutOperations.value().empty()) {
            // A layout started meanwhile: the whole batch waits for it, handled events too.
            pendingWindowNotifications_.events.insert(batch.events.begin(), batch.events.end());
            // The local refreshed set is lost with this return; the next task works it out again
            // from the events put back.
            endWindowNotificationTask(task);
            co_return;
        }
    }

    if (refreshed.empty()) {
        endWindowNotificationTask(task);
        co_return;
    }
    logInfo(lcWindowNotificationUpdates(), "process-refresh count=%1 event-count=%2", refreshed.size(),
            batch.events.size());
    std::optional<LiveProcessIdentitySet> processes = std::move(refreshed);
    try {
        co_await refresh(false, std::move(processes));
    } catch (...) {
        endWindowNotificationTask(task);
        throw;
    }
    endWindowNotificationTask(task);
}

void OverviewStore::endWindowNotificationTask(std::uint64_t task)
{
    // If task 5 was started while 4 was still finishing, 4 leaves the handle alone and the call
    // below finds it valid.
    if (task == windowNotificationTaskNumber_)
        windowNotificationTask_ = TaskHandle<void>();
    scheduleWindowNotificationProcessing();
}

} // namespace sorvan
