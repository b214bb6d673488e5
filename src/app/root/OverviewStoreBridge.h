#pragma once

#include "app/status/StatusItemOverview.h"

#include <memory>

namespace sorvan {

class OverviewStore;
class WindowNotificationMonitoring;
struct WindowNotificationEvent;

// The overview store as the status item and the composition root's callbacks reach it. It
// holds the store weakly: once the store is gone every operation does nothing. Main actor
// only.
class OverviewStoreBridge final : public StatusItemOverview {
public:
    explicit OverviewStoreBridge(std::weak_ptr<OverviewStore> store);

    bool isAccessibilityAuthorized() const override;
    bool isWindowPreviewEnabled() const override;
    void setWindowPreviewEnabled(bool enabled) override;
    void setDrawerDisplayID(std::optional<QString> displayID) override;
    void readDesktopTopology() override;
    void setDrawerPresentationActive(bool active) override;
    void synchronizeWindowNotifications() override;
    Task<void> refreshAfterChange() override;
    Task<void> handleWindowVisibilityChange() override;
    Task<void> rebindScenesAfterDesktopChange() override;

    // The store's Scenes read again, alone: the answer to a reload of the catalog file.
    Task<void> refreshScenes();
    // Hands one monitor event to the store's coalesced processing.
    void enqueueWindowNotification(const WindowNotificationEvent& event);

    std::shared_ptr<OverviewStore> store() const { return store_.lock(); }

private:
    std::weak_ptr<OverviewStore> store_;
};

} // namespace sorvan
