#pragma once

#include "foundation/Gate.h"
#include "foundation/TaskHandle.h"
#include "foundation/VirtualLoop.h"
#include "OverviewStoreFixture.h"
#include "catalog/sources/OverviewCatalogRefreshing.h"
#include "overview/OverviewAlertPresenting.h"
#include "overview/OverviewPreviewScheduling.h"
#include "overview/OverviewStore.h"
#include "overview/OverviewWorkspaceCoordinating.h"
#include "overview/WorkspaceSnapshotRefreshing.h"
#include "overview/monitor/WindowNotificationMonitoring.h"
#include "system/finder/FinderEnumerationFailure.h"
#include "system/finder/FinderWindowEnumerating.h"
#include "system/finder/ScreenCapturePermissionAuthorizing.h"
#include "system/windows/AccessibilityPermissionAuthorizing.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace sorvan::test {

// Each catalog refresh waits until the test ends it; meanwhile the test sends its reports.
class ScriptedCatalogRefresher final : public OverviewCatalogRefreshing {
public:
    struct Call {
        std::optional<LiveProcessIdentitySet> processes;
        Progress progress;
        Gate gate;
        std::exception_ptr failure;
    };

    Task<void> refresh(std::optional<LiveProcessIdentitySet> processes, Progress progress) override;

    std::vector<std::shared_ptr<Call>> calls;
};

// The file manager's windows, each read held until the test lets it go (or at once).
class GatedFinderEnumerator final : public FinderWindowEnumerating {
public:
    Task<std::vector<FinderWindowSnapshot>> enumerateWindows() override;
    Task<std::vector<std::int64_t>> reconcileWindowIDs() override { co_return std::vector<std::int64_t>{}; }

    std::vector<FinderWindowSnapshot> windows;
    // Thrown by every read when set: the file-manager tab then shows the read's issue.
    std::optional<FinderEnumerationFailure> failure;
    bool holds = false;
    std::vector<std::shared_ptr<Gate>> reads;
};

// Everything the store asks of the scheduler, as it asked.
class WatchingPreviewScheduler final : public OverviewPreviewScheduling {
public:
    bool isPresentationActive() const override { return active; }
    void setPresentationActive(bool value) override { active = value; }
    std::optional<OverviewCategory> selectedCategory() const override { return category; }
    void setSelectedCategory(std::optional<OverviewCategory> value) override { category = value; }
    void reschedule(bool, bool) override { ++reschedules; }
    void cancelCapture(bool clearingStates) override { cancels.push_back(clearingStates); }
    void updateTargets(std::vector<OverviewPreviewTarget> targets, bool force) override
    {
        targetUpdates.emplace_back(targets.size(), force);
    }
    std::optional<OverviewWindowPreviewState> previewState(const OverviewPreviewCardID&) const override
    {
        return std::nullopt;
    }

    bool active = false;
    std::optional<OverviewCategory> category;
    int reschedules = 0;
    std::vector<bool> cancels;  // the clearing flag of each cancel
    std::vector<std::pair<std::size_t, bool>> targetUpdates;
};

class SwitchableTrust final : public AccessibilityPermissionAuthorizing {
public:
    bool isAccessibilityTrusted() override
    {
        ++reads;
        return trusted;
    }
    void requestPermission() override {}

    bool trusted = true;
    int reads = 0;
};

class CountingMonitor final : public WindowNotificationMonitoring {
public:
    const EventHandler& onEvent() const override { return handler_; }
    void setOnEvent(EventHandler handler) override { handler_ = std::move(handler); }
    void synchronize() override { ++synchronizations; }
    void detachAll() override { ++detachments; }
    std::optional<WorkspaceRect> readBounds(const WindowNotificationEvent&) override { return std::nullopt; }

    int synchronizations = 0;
    int detachments = 0;

private:
    EventHandler handler_;
};

// The coordinator's operations, each held until the test answers it, unless answered ahead.
class ScriptedCoordinator final : public OverviewWorkspaceCoordinating {
public:
    struct Call {
        QString operation;  // "open", "apply", "delete" or "rebind"
        std::optional<QUuid> workspaceID;
        Gate gate;
        std::vector<QString> lines;
        std::exception_ptr failure;
        // An apply's: whether the person stopped it before it started, asked as it starts.
        std::function<bool()> stoppedBeforeStart;
    };

    const std::map<QUuid, WorkspaceRuntimeStatus>& statuses() const override { return statusMap; }
    bool isEditorOpen(const QUuid& workspaceID) const override { return openEditors.contains(workspaceID); }
    Task<void> openEditor(std::optional<QUuid> workspaceID) override;
    Task<std::vector<QString>> apply(QUuid workspaceID, std::function<bool()> stoppedBeforeStart) override;
    void cancelApply(QUuid workspaceID) override { cancelled.push_back(workspaceID); }
    Task<void> deleteWorkspace(QUuid workspaceID) override;
    Task<void> rebindDeletedDesktopWorkspaces() override;

    // Ends the call with these lines, or with the error.
    void answer(std::size_t index, std::vector<QString> lines = {});
    void fail(std::size_t index, std::exception_ptr error);
    // The operations named, in the order called.
    std::vector<QString> operations() const;

    std::map<QUuid, WorkspaceRuntimeStatus> statusMap;
    std::set<QUuid> openEditors;
    // Rebinding ends at once unless set; it fails with this error when given.
    bool holdsRebinding = false;
    std::exception_ptr rebindFailure;
    std::vector<std::shared_ptr<Call>> calls;
    std::vector<QUuid> cancelled;  // the Scenes whose apply was cancelled, in order

private:
    std::shared_ptr<Call> record(QString operation, std::optional<QUuid> workspaceID);
};

// Every alert shown, open until the test closes it.
class HeldAlerts final : public OverviewAlertPresenting {
public:
    struct Alert {
        QString title;
        QString text;
        OverviewAlertTone tone = OverviewAlertTone::warning;
        Gate closed;
    };

    Task<void> presentAlert(QString title, QString text, OverviewAlertTone tone) override;

    std::vector<std::shared_ptr<Alert>> alerts;
};

class GatedSnapshotRefresher final : public WorkspaceSnapshotRefreshing {
public:
    Task<void> refreshSnapshots() override;

    std::vector<std::shared_ptr<Gate>> runs;
};

class SwitchableScreenCapture final : public ScreenCapturePermissionAuthorizing {
public:
    Task<bool> preflightAccess() override { co_return granted; }
    Task<bool> requestAccess() override { co_return granted; }

    bool granted = true;
};

// A store over scripted services on a virtual loop, which is the main actor: the catalog
// refresh, the file manager's reads, the coordinator, the alerts and the Scene pictures are
// held until the test lets them go; trust, scheduler and monitor record what they are told.
class RefreshFixture : public ::testing::Test {
protected:
    RefreshFixture();

    // Builds the store; tests that change a service first call this themselves.
    void makeStore();

    // Runs what is ready, letting no time pass (the banner's dismissal sleeps).
    void settle();
    // Starts a refresh and runs the loop until it waits.
    TaskHandle<void> startRefresh(bool showsProgress = true,
                                  std::optional<LiveProcessIdentitySet> processes = std::nullopt);
    TaskHandle<void> start(Task<void> task);
    // Sends one report of the catalog refresh `call` and runs the loop.
    // `application`: the application whose result the report follows.
    void report(std::size_t call, OverviewCategory category, bool complete,
                std::optional<NSErrorSnapshot> failure = std::nullopt,
                std::optional<LiveProcessIdentity> application = std::nullopt);
    // Ends catalog refresh `call`, with the error when given, and runs the loop.
    void finish(std::size_t call, std::exception_ptr failure = nullptr);
    // Both categories' complete reports, then the end.
    void completeCatalog(std::size_t call);
    // The number of catalog issues, and their descriptions.
    std::vector<QString> catalogIssueDescriptions() const;
    // Whether the file-manager tab shows the issue of a failed file-manager read.
    bool showsFinderReadIssue() const;
    // A failure of every file-manager read.
    static FinderEnumerationFailure finderReadFailure();

    VirtualLoop loop;
    MainExecutor mainActor{loop.executor()};
    std::shared_ptr<ScriptedCatalogRefresher> refresher = std::make_shared<ScriptedCatalogRefresher>();
    std::shared_ptr<GatedFinderEnumerator> finderEnumerator = std::make_shared<GatedFinderEnumerator>();
    std::shared_ptr<WindowConsoleStore> finderStore;
    std::shared_ptr<WatchingPreviewScheduler> scheduler = std::make_shared<WatchingPreviewScheduler>();
    std::shared_ptr<SwitchableTrust> trust = std::make_shared<SwitchableTrust>();
    std::shared_ptr<CountingMonitor> monitor = std::make_shared<CountingMonitor>();
    std::shared_ptr<ScriptedCoordinator> coordinator = std::make_shared<ScriptedCoordinator>();
    std::shared_ptr<HeldAlerts> alerts = std::make_shared<HeldAlerts>();
    std::shared_ptr<GatedSnapshotRefresher> snapshotRefresher;  // none unless a test sets one
    std::shared_ptr<SwitchableScreenCapture> screenCapture = std::make_shared<SwitchableScreenCapture>();
    OverviewStoreServices services = idleStoreServices(loop, mainActor);
    std::shared_ptr<OverviewStore> store;
};

// A catalog error as the refresh reports it.
NSErrorSnapshot catalogError(const QString& description);

} // namespace sorvan::test
