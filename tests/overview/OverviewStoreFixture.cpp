/*
 * Builds an OverviewStore whose collaborators do nothing or answer at once, so that tests can run
 * it on a virtual loop. idleStoreServices fills the bundle of services from the small classes
 * defined here, and the fixture's constructor passes its own loop and main executor through it to
 * create the store. A test that wants to steer or watch one collaborator takes the bundle,
 * overwrites that field and creates the store itself. The loop has to outlive whatever is built
 * from the bundle, because its clock is handed on without ownership.
 */
#include "OverviewStoreFixture.h"

#include "catalog/WindowCatalog.h"
#include "catalog/sources/OverviewCatalogRefreshing.h"
#include "overview/OverviewAlertPresenting.h"
#include "overview/OverviewApplicationActivating.h"
#include "overview/OverviewPreviewScheduling.h"
#include "system/finder/ScreenCapturePermissionAuthorizing.h"
#include "system/finder/WindowConsoleStore.h"
#include "system/finder/WindowServerInventoryProviding.h"
#include "system/spaces/WorkspaceSpaceNativeSymbols.h"
#include "system/windows/AccessibilityPermissionAuthorizing.h"

namespace sorvan::test {

namespace {

// Keeps the presentation flag and the category, so a caller reads back what it set. Requests to
// capture or to change targets are dropped, and a card has no preview state whatever was asked
// before.
class IdlePreviewScheduler final : public OverviewPreviewScheduling {
public:
    bool isPresentationActive() const override { return active_; }
    void setPresentationActive(bool active) override { active_ = active; }
    std::optional<OverviewCategory> selectedCategory() const override { return category_; }
    void setSelectedCategory(std::optional<OverviewCategory> category) override { category_ = category; }
    void reschedule(bool, bool) override {}
    void cancelCapture(bool) override {}
    void updateTargets(std::vector<OverviewPreviewTarget>, bool) override {}
    std::optional<OverviewWindowPreviewState> previewState(const OverviewPreviewCardID&) const override
    {
        return std::nullopt;
    }

private:
    bool active_ = false;
    std::optional<OverviewCategory> category_;
};

class IdleRefresher final : public OverviewCatalogRefreshing {
public:
    // Finishes without using either argument, so no progress is reported and nothing is collected.
    Task<void> refresh(std::optional<LiveProcessIdentitySet>, Progress) override { co_return; }
};

class IdleActivator final : public OverviewApplicationActivating {
public:
    Task<void> activate(LiveWindowID) override { co_return; }
};

class TrustedAuthorizer final : public AccessibilityPermissionAuthorizing {
public:
    bool isAccessibilityTrusted() override { return true; }
    void requestPermission() override {}
};

class AllowingScreenCapture final : public ScreenCapturePermissionAuthorizing {
public:
    Task<bool> preflightAccess() override { co_return true; }
    Task<bool> requestAccess() override { co_return true; }
};

// Every alert is closed as soon as it is shown.
class DismissedAlerts final : public OverviewAlertPresenting {
public:
    Task<void> presentAlert(QString, QString, OverviewAlertTone) override { co_return; }
};

class EmptyInventory final : public WindowServerInventoryProviding {
public:
    // Answers as a successful read that found no windows. That differs from an unavailable result,
    // which the store would record as a failure.
    Task<WindowServerInventoryResult> loadInventory() override
    {
        co_return WindowServerInventoryResult::available({});
    }
};

} // namespace

OverviewStoreServices idleStoreServices(VirtualLoop& loop, const MainExecutor& mainActor)
{
    // The loop's clock, not owned.
    const std::shared_ptr<Clock> clock(std::shared_ptr<Clock>(), &loop.clock());
    // Reads of displays and Spaces find nothing and say so.
    const platform::WindowSystem system = platform::WindowSystem::withoutWindowServer();
    // Designated initialisers have to follow the order in which the struct declares its fields.
    // The clock pointer has no owner behind it, so copying it into the catalog does not keep the
    // loop alive. Collaborators given as nullptr are absent, and a test that needs one has to put
    // it in before the store is created.
    return OverviewStoreServices{
        .mainActor = mainActor,
        .clock = clock,
        .spaceAccess = WorkspaceSpaceAccess(WorkspaceSpaceNativeSymbols::load(*system.loader), system),
        .finderStore = std::make_shared<WindowConsoleStore>(mainActor, loop.clock(), WindowConsoleStoreDependencies{}),
        .previewScheduler = std::make_shared<IdlePreviewScheduler>(),
        .catalog = std::make_shared<WindowCatalog>(loop.executor(), clock),
        .catalogRefresher = std::make_shared<IdleRefresher>(),
        .workspaceSource = OverviewWorkspaceDocumentSource::document(WorkspaceCatalogDocument::empty()),
        .workspaceDirectoryURL = QUrl::fromLocalFile(QStringLiteral("/Users/a/Library/Application Support/Sorvan/")),
        .applicationActivator = std::make_shared<IdleActivator>(),
        .applicationCloser = nullptr,
        .windowLayoutController = nullptr,
        .workspaceCoordinator = nullptr,
        .workspaceSnapshotRefresher = nullptr,
        .accessibilityAuthorizer = std::make_shared<TrustedAuthorizer>(),
        .screenCapturePermissionAuthorizer = std::make_shared<AllowingScreenCapture>(),
        .visibilityInventory = std::make_shared<EmptyInventory>(),
        .windowNotifications = nullptr,
        .alertPresenter = std::make_shared<DismissedAlerts>(),
    };
}

OverviewStoreFixture::OverviewStoreFixture()
{
    // The loop and executor are members declared ahead of the store, so they are ready here and
    // are destroyed after the fixture lets go of the store.
    store = OverviewStore::create(idleStoreServices(loop, mainActor));
}

} // namespace sorvan::test
