/*
 * Passes calls on to the overview store through a weak pointer that each operation locks for
 * itself. The strong pointer lasts for one call, or for one run of a coroutine, so the bridge does
 * not extend the store's life beyond the work in hand. Between two calls the store may go, so a
 * result of one call says nothing about whether the next will reach it.
 */
#include "app/root/OverviewStoreBridge.h"

#include "overview/OverviewStore.h"
#include "overview/monitor/WindowNotificationEvent.h"
#include "overview/monitor/WindowNotificationMonitoring.h"

namespace sorvan {

OverviewStoreBridge::OverviewStoreBridge(std::weak_ptr<OverviewStore> store) : store_(std::move(store)) {}

bool OverviewStoreBridge::isAccessibilityAuthorized() const
{
    const auto store = store_.lock();
    // A store that is gone reads as not authorized, which a caller cannot tell from a real false.
    return store && store->isAccessibilityAuthorized.value();
}

bool OverviewStoreBridge::isWindowPreviewEnabled() const
{
    const auto store = store_.lock();
    return store && store->isWindowPreviewEnabled.value();
}

void OverviewStoreBridge::setWindowPreviewEnabled(bool enabled)
{
    if (const auto store = store_.lock())
        store->setWindowPreviewEnabled(enabled);
}

void OverviewStoreBridge::setDrawerDisplayID(std::optional<QString> displayID)
{
    if (const auto store = store_.lock())
        store->setDrawerDisplayID(std::move(displayID));
}

void OverviewStoreBridge::readDesktopTopology()
{
    if (const auto store = store_.lock())
        store->readDesktopTopology();
}

void OverviewStoreBridge::setDrawerPresentationActive(bool active)
{
    if (const auto store = store_.lock())
        store->setDrawerPresentationActive(active);
}

void OverviewStoreBridge::synchronizeWindowNotifications()
{
    const auto store = store_.lock();
    // The store may have no notification monitor, so that pointer is tested as well as the store.
    if (store && store->windowNotifications())
        store->windowNotifications()->synchronize();
}

// Each holds the store while it runs.

Task<void> OverviewStoreBridge::refreshAfterChange()
{
    // The pointer lives in the coroutine's frame, so the store survives a suspension even if its
    // other owners let it go. The bridge itself is needed only up to this lock.
    const std::shared_ptr<OverviewStore> store = store_.lock();
    if (store)
        co_await store->refreshAfterChange();
}

Task<void> OverviewStoreBridge::refreshScenes()
{
    const std::shared_ptr<OverviewStore> store = store_.lock();
    if (store)
        co_await store->refreshScenes();
}

Task<void> OverviewStoreBridge::handleWindowVisibilityChange()
{
    const std::shared_ptr<OverviewStore> store = store_.lock();
    if (store)
        co_await store->handleWindowVisibilityChange();
}

Task<void> OverviewStoreBridge::rebindScenesAfterDesktopChange()
{
    const std::shared_ptr<OverviewStore> store = store_.lock();
    if (store)
        co_await store->rebindScenesAfterDesktopChange();
}

void OverviewStoreBridge::enqueueWindowNotification(const WindowNotificationEvent& event)
{
    if (const auto store = store_.lock())
        store->enqueueWindowNotification(event);
}

} // namespace sorvan
