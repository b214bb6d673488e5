#include "app/root/OverviewStoreBridge.h"

#include "overview/OverviewStore.h"
#include "overview/monitor/WindowNotificationEvent.h"
#include "overview/monitor/WindowNotificationMonitoring.h"

namespace sorvan {

OverviewStoreBridge::OverviewStoreBridge(std::weak_ptr<OverviewStore> store) : store_(std::move(store)) {}

bool OverviewStoreBridge::isAccessibilityAuthorized() const
{
    const auto store = store_.lock();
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
        store->isWindowPreviewEnabled.set(enabled);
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

void OverviewStoreBridge::setDrawerPresentationActive(bool)
{
}

void OverviewStoreBridge::synchronizeWindowNotifications()
{
    const auto store = store_.lock();
    if (store && store->windowNotifications())
        store->windowNotifications()->synchronize();
}

Task<void> OverviewStoreBridge::refreshAfterChange()
{
    co_return;
}

Task<void> OverviewStoreBridge::handleWindowVisibilityChange()
{
    if (const auto store = store_.lock())
        store->updateAccessibilityAuthorization();
    co_return;
}

Task<void> OverviewStoreBridge::rebindScenesAfterDesktopChange()
{
    co_return;
}

void OverviewStoreBridge::enqueueWindowNotification(const WindowNotificationEvent&)
{
}

} // namespace sorvan
