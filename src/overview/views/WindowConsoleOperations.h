#pragma once

#include "foundation/Observable.h"
#include "foundation/Task.h"
#include "model/OverviewCategory.h"
#include "overview/OverviewWindowScope.h"
#include "system/finder/ScreenCapturePermissionState.h"

#include <QUrl>
#include <QUuid>

#include <optional>

namespace sorvan {

// What the console asks of the overview store and its preview scheduler besides their
// observed state: the drawer switches, the permission re-checks and the editor. The
// composition root implements it over the store and the scheduler. Main actor only.
class WindowConsoleOperations {
public:
    virtual ~WindowConsoleOperations() = default;

    // The tab now shown; the store points the previews and the Scene pictures at it.
    virtual void selectCategory(std::optional<OverviewCategory> category) = 0;
    virtual void setWindowScope(OverviewWindowScope scope) = 0;
    // Re-reads the accessibility trust, stores it and returns it.
    virtual bool updateAccessibilityAuthorization() = 0;
    // Asks the system for the accessibility permission (its prompt, then its settings).
    virtual void requestAccessibilityPermission() = 0;
    // The overview's refresh; a visible one shows its progress.
    virtual Task<void> refresh(bool visible) = 0;
    // Opens the editor of a saved Scene, or of a new one without an identifier.
    virtual Task<void> openWorkspaceEditor(std::optional<QUuid> workspaceID) = 0;
    virtual void startWorkspaceSnapshotRefreshIfNeeded() = 0;

    // The screen-recording permission as the preview scheduler holds it, and its flows.
    virtual Observable<ScreenCapturePermissionState>& screenCapturePermissionState() = 0;
    virtual Task<void> requestScreenCapturePermission() = 0;
    virtual Task<void> refreshScreenCapturePermission() = 0;

    // Opens a link of the system settings.
    virtual void openURL(const QUrl& url) = 0;
};

} // namespace sorvan
