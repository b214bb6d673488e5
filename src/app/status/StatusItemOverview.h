#pragma once

#include "foundation/Task.h"

#include <QString>

#include <optional>

namespace sorvan {

// What the status item asks of the overview store: the drawer's switches, its display, the
// preview preference and the refreshes that follow system events. The composition root
// implements it over the store. Main actor only.
class StatusItemOverview {
public:
    virtual ~StatusItemOverview() = default;

    virtual bool isAccessibilityAuthorized() const = 0;
    virtual bool isWindowPreviewEnabled() const = 0;
    virtual void setWindowPreviewEnabled(bool enabled) = 0;
    // The display key of the drawer's screen; none when the drawer has no screen.
    virtual void setDrawerDisplayID(std::optional<QString> displayID) = 0;
    virtual void readDesktopTopology() = 0;
    virtual void setDrawerPresentationActive(bool active) = 0;
    // Tells the window notification monitor, if any, to observe the running applications.
    virtual void synchronizeWindowNotifications() = 0;
    // The refresh of every source, shown as in progress.
    virtual Task<void> refreshAfterChange() = 0;
    // Re-checks the accessibility trust, then refreshes.
    virtual Task<void> handleWindowVisibilityChange() = 0;
    // Rebinds the Scenes whose desktop vanished.
    virtual Task<void> rebindScenesAfterDesktopChange() = 0;
};

} // namespace sorvan
