/*
 * Implements the console's operations interface over three shared objects, whose classes are only
 * forward declared so that including this header does not bring in theirs.
 */
#pragma once

#include "overview/views/WindowConsoleOperations.h"

#include <memory>

namespace sorvan::platform {
class SystemWorkspace;
}

namespace sorvan {

class OverviewPreviewScheduler;
class OverviewStore;

// The console's operations over the overview store and its preview scheduler. Main actor
// only.
class OverviewConsoleOperations final : public WindowConsoleOperations {
public:
    // The pointers are stored without a check and dereferenced by the operations, so none of the
    // three may be null.
    OverviewConsoleOperations(std::shared_ptr<OverviewStore> store, std::shared_ptr<OverviewPreviewScheduler> scheduler,
                              std::shared_ptr<platform::SystemWorkspace> workspace);

    void selectCategory(std::optional<OverviewCategory> category) override;
    void setWindowScope(OverviewWindowScope scope) override;
    bool updateAccessibilityAuthorization() override;
    void requestAccessibilityPermission() override;
    Task<void> refresh(bool visible) override;
    Task<void> openWorkspaceEditor(std::optional<QUuid> workspaceID) override;
    void startWorkspaceSnapshotRefreshIfNeeded() override;
    // The observable is a member of the scheduler: keep the reference no longer than this object,
    // unless something else holds the scheduler.
    Observable<ScreenCapturePermissionState>& screenCapturePermissionState() override;
    Task<void> requestScreenCapturePermission() override;
    Task<void> refreshScreenCapturePermission() override;
    void openURL(const QUrl& url) override;

private:
    // Shared ownership, so the three targets stay alive for as long as this object does.
    std::shared_ptr<OverviewStore> store_;
    std::shared_ptr<OverviewPreviewScheduler> scheduler_;
    std::shared_ptr<platform::SystemWorkspace> workspace_;
};

} // namespace sorvan
