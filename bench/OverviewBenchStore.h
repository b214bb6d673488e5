/*
 * Assembles an overview store on a caller's virtual loop from stub services that give fixed
 * answers, together with a real window catalog, console store and Space access. The permission
 * stubs grant access, the other stubs drop what they are told, and several services are left null.
 * The store's clock is borrowed from the loop, so the loop must outlive the store.
 */
#pragma once

// An overview store for benchmarks: every service it calls answers at once and does nothing.
#include "catalog/WindowCatalog.h"
#include "catalog/sources/OverviewCatalogRefreshing.h"
#include "foundation/VirtualLoop.h"
#include "overview/OverviewAlertPresenting.h"
#include "overview/OverviewApplicationActivating.h"
#include "overview/OverviewPreviewScheduling.h"
#include "overview/OverviewStore.h"
#include "platform/WindowSystem.h"
#include "system/finder/ScreenCapturePermissionAuthorizing.h"
#include "system/finder/WindowConsoleStore.h"
#include "system/finder/WindowServerInventoryProviding.h"
#include "system/spaces/WorkspaceSpaceNativeSymbols.h"
#include "system/windows/AccessibilityPermissionAuthorizing.h"

#include <memory>

namespace sorvan::bench {

// The services the store needs to exist and a benchmark never calls.
class NoPreviews final : public OverviewPreviewScheduling {
public:
    // Stays false even after setPresentationActive(true), since the setters discard their
    // argument.
    bool isPresentationActive() const override { return false; }
    void setPresentationActive(bool) override {}
    // Likewise reports no selection whatever was set before.
    std::optional<OverviewCategory> selectedCategory() const override { return std::nullopt; }
    void setSelectedCategory(std::optional<OverviewCategory>) override {}
    void reschedule(bool, bool) override {}
    void cancelCapture(bool) override {}
    void updateTargets(std::vector<OverviewPreviewTarget>, bool) override {}
    std::optional<OverviewWindowPreviewState> previewState(const OverviewPreviewCardID&) const override
    {
        // No card has a preview state, because no capture is ever started here.
        return std::nullopt;
    }
};

// The task completes without calling the progress callback or touching a catalog, so entries
// change only if the benchmark changes them itself.
class NoRefresh final : public OverviewCatalogRefreshing {
public:
    Task<void> refresh(std::optional<LiveProcessIdentitySet>, Progress) override { co_return; }
};

// Completes without bringing the given window forward.
class NoActivation final : public OverviewApplicationActivating {
public:
    Task<void> activate(LiveWindowID) override { co_return; }
};

// Trust is granted from the start, so a request has nothing to do.
class Trusted final : public AccessibilityPermissionAuthorizing {
public:
    bool isAccessibilityTrusted() override { return true; }
    void requestPermission() override {}
};

// Checking and requesting give the same answer, so it does not matter which is asked first.
class CaptureAllowed final : public ScreenCapturePermissionAuthorizing {
public:
    Task<bool> preflightAccess() override { co_return true; }
    Task<bool> requestAccess() override { co_return true; }
};

// The alert's text and tone are dropped, and whoever awaits it continues as if it had been
// presented.
class NoAlerts final : public OverviewAlertPresenting {
public:
    Task<void> presentAlert(QString, QString, OverviewAlertTone) override { co_return; }
};

class NoInventory final : public WindowServerInventoryProviding {
public:
    Task<WindowServerInventoryResult> loadInventory() override
    {
        // An available result made from empty braces, not a failure: the caller is told that the
        // read succeeded.
        co_return WindowServerInventoryResult::available({});
    }
};


// The store on the loop's main actor, reading Spaces through `system`.
// Space reads go to `native` when given, else to the table the system's loader resolves.
inline std::shared_ptr<OverviewStore>
makeOverviewStore(VirtualLoop& loop, const platform::WindowSystem& system,
                  std::shared_ptr<const WorkspaceSpaceNativeSymbols> native = nullptr)
{
    // The same loop serves as main actor here and as the catalog's executor below.
    const MainExecutor mainActor(loop.executor());
    // A shared pointer with an empty owner: it points at the loop's clock but never deletes it,
    // and copies of it do not keep the clock alive.
    const std::shared_ptr<Clock> clock(std::shared_ptr<Clock>(), &loop.clock());
    // The system's loader is dereferenced only when `native` is null, so a benchmark that passes
    // its own table does not load one through it. The services set to nullptr are absent
    // altogether, not stubbed; a benchmark that needs one must supply it here.
    return OverviewStore::create(OverviewStoreServices{
        .mainActor = mainActor,
        .clock = clock,
        .spaceAccess = WorkspaceSpaceAccess(native ? std::move(native) : WorkspaceSpaceNativeSymbols::load(*system.loader),
                                            system),
        .finderStore = std::make_shared<WindowConsoleStore>(mainActor, loop.clock(), WindowConsoleStoreDependencies{}),
        .previewScheduler = std::make_shared<NoPreviews>(),
        .catalog = std::make_shared<WindowCatalog>(loop.executor(), clock),
        .catalogRefresher = std::make_shared<NoRefresh>(),
        .workspaceSource = OverviewWorkspaceDocumentSource::document(WorkspaceCatalogDocument::empty()),
        .workspaceDirectoryURL = QUrl::fromLocalFile(QStringLiteral("/tmp/")),
        .applicationActivator = std::make_shared<NoActivation>(),
        .applicationCloser = nullptr,
        .windowLayoutController = nullptr,
        .workspaceCoordinator = nullptr,
        .workspaceSnapshotRefresher = nullptr,
        .accessibilityAuthorizer = std::make_shared<Trusted>(),
        .screenCapturePermissionAuthorizer = std::make_shared<CaptureAllowed>(),
        .visibilityInventory = std::make_shared<NoInventory>(),
        .windowNotifications = nullptr,
        .alertPresenter = std::make_shared<NoAlerts>(),
    });
}

} // namespace sorvan::bench
