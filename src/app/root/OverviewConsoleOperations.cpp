/*
 * Hands each console operation to the object that does the work. Categories, scope, refreshes, the
 * workspace editor and accessibility go to the store, screen capture permission goes to the
 * preview scheduler, and links go to the system workspace. No result is kept here, so each answer
 * is the one its target gives at that moment.
 */
#include "app/root/OverviewConsoleOperations.h"

#include "overview/OverviewPreviewScheduler.h"
#include "overview/OverviewStore.h"
#include "platform/SystemWorkspace.h"
#include "system/windows/AccessibilityPermissionAuthorizing.h"

namespace sorvan {

OverviewConsoleOperations::OverviewConsoleOperations(std::shared_ptr<OverviewStore> store,
                                                     std::shared_ptr<OverviewPreviewScheduler> scheduler,
                                                     std::shared_ptr<platform::SystemWorkspace> workspace)
    : store_(std::move(store)), scheduler_(std::move(scheduler)), workspace_(std::move(workspace))
{
}

void OverviewConsoleOperations::selectCategory(std::optional<OverviewCategory> category)
{
    store_->selectCategory(category);
}

void OverviewConsoleOperations::setWindowScope(OverviewWindowScope scope)
{
    store_->setWindowScope(scope);
}

bool OverviewConsoleOperations::updateAccessibilityAuthorization()
{
    return store_->updateAccessibilityAuthorization();
}

void OverviewConsoleOperations::requestAccessibilityPermission()
{
    // Nothing is read back after the request; updateAccessibilityAuthorization is a separate call.
    store_->accessibilityAuthorizer()->requestPermission();
}

Task<void> OverviewConsoleOperations::refresh(bool visible)
{
    // The coroutine takes no copy of the store pointer, so this object must still exist when the
    // body starts, and something must hold the store until the awaited work ends.
    co_await store_->refresh(visible, std::nullopt);
}

Task<void> OverviewConsoleOperations::openWorkspaceEditor(std::optional<QUuid> workspaceID)
{
    co_await store_->openWorkspaceEditor(workspaceID);
}

void OverviewConsoleOperations::startWorkspaceSnapshotRefreshIfNeeded()
{
    store_->startWorkspaceSnapshotRefreshIfNeeded();
}

Observable<ScreenCapturePermissionState>& OverviewConsoleOperations::screenCapturePermissionState()
{
    return scheduler_->screenCapturePermissionState;
}

Task<void> OverviewConsoleOperations::requestScreenCapturePermission()
{
    co_await scheduler_->requestScreenCapturePermission();
}

Task<void> OverviewConsoleOperations::refreshScreenCapturePermission()
{
    co_await scheduler_->refreshScreenCapturePermission();
}

void OverviewConsoleOperations::openURL(const QUrl& url)
{
    workspace_->openURL(url);
}

} // namespace sorvan
