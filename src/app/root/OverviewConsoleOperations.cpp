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

void OverviewConsoleOperations::selectCategory(std::optional<OverviewCategory>)
{
}

void OverviewConsoleOperations::setWindowScope(OverviewWindowScope scope)
{
    store_->windowScope.set(scope);
}

bool OverviewConsoleOperations::updateAccessibilityAuthorization()
{
    return store_->updateAccessibilityAuthorization();
}

void OverviewConsoleOperations::requestAccessibilityPermission()
{
    store_->accessibilityAuthorizer()->requestPermission();
}

Task<void> OverviewConsoleOperations::refresh(bool)
{
    co_return;
}

Task<void> OverviewConsoleOperations::openWorkspaceEditor(std::optional<QUuid>)
{
    co_return;
}

void OverviewConsoleOperations::startWorkspaceSnapshotRefreshIfNeeded()
{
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
