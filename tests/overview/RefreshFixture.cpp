/*
 * Builds a store over services that the test plays by hand, and runs it on a virtual loop. The
 * held fakes share one pattern: a call adds a shared gate, often inside a record with room for an
 * answer, to a list and waits there. The test picks the entry by its index, fills in the result
 * and opens the gate, in that order, because the woken coroutine reads the result straight after
 * its wait. The fixture's helpers put work on the loop and then settle it, so whatever could run
 * has run when they return.
 */
#include "RefreshFixture.h"

#include "OverviewSamples.h"
#include "OverviewStoreFixture.h"

#include "system/finder/FinderProcessResolving.h"
#include "system/finder/WindowConsoleStore.h"
#include "system/finder/WindowServerInventoryProviding.h"

#include <algorithm>

namespace sorvan::test {

namespace {

// An available but empty list is a successful read, so the file-manager store sees no windows
// rather than a failed inventory.
class NoWindowList final : public WindowServerInventoryProviding {
public:
    Task<WindowServerInventoryResult> loadInventory() override
    {
        co_return WindowServerInventoryResult::available({});
    }
};

// The failure is returned as a result, not thrown, so the caller's ordinary unavailable path
// handles it.
class NoFinderProcess final : public FinderProcessResolving {
public:
    Task<FinderProcessResolutionResult> resolve() override
    {
        co_return FinderProcessResolutionResult::unavailable(WindowServerInventoryFailure::WindowListReturnedNil{});
    }
};

} // namespace

Task<void> ScriptedCatalogRefresher::refresh(std::optional<LiveProcessIdentitySet> processes, Progress progress)
{
    // Shared between this coroutine and the test, so the record stays valid while later calls make
    // the list grow. It is listed before the wait, so an index follows the order of the calls.
    auto call = std::make_shared<Call>();
    call->processes = std::move(processes);
    call->progress = std::move(progress);
    calls.push_back(call);
    co_await call->gate.wait();
    // Read only once the gate has opened, so an error must be stored first. A null pointer ends
    // the refresh normally.
    if (call->failure)
        std::rethrow_exception(call->failure);
}

Task<std::vector<FinderWindowSnapshot>> GatedFinderEnumerator::enumerateWindows()
{
    // Only held reads add a gate, so an index into `reads` does not count those that went straight
    // through.
    if (holds) {
        auto gate = std::make_shared<Gate>();
        reads.push_back(gate);
        co_await gate->wait();
    }
    // Failure and windows are both read after the wait, so a held read gives what the test set
    // last, not what stood when it began. A failure wins over any windows, and it stays set for
    // later reads until the test clears it.
    if (failure)
        throw *failure;
    co_return windows;
}

// Common start of every operation. The caller gets its own record back and waits on that, so calls
// that overlap can be ended in any order.
std::shared_ptr<ScriptedCoordinator::Call> ScriptedCoordinator::record(QString operation,
                                                                       std::optional<QUuid> workspaceID)
{
    auto call = std::make_shared<Call>();
    call->operation = std::move(operation);
    call->workspaceID = workspaceID;
    calls.push_back(call);
    return call;
}

Task<void> ScriptedCoordinator::openEditor(std::optional<QUuid> workspaceID)
{
    const auto call = record(QStringLiteral("open"), workspaceID);
    co_await call->gate.wait();
    if (call->failure)
        std::rethrow_exception(call->failure);
}

Task<std::vector<QString>> ScriptedCoordinator::apply(QUuid workspaceID, std::function<bool()> stoppedBeforeStart)
{
    const auto call = record(QStringLiteral("apply"), workspaceID);
    // Only stored here, for the test to call when it wants the answer. It is set before the first
    // wait, so a held apply already has it.
    call->stoppedBeforeStart = std::move(stoppedBeforeStart);
    co_await call->gate.wait();
    if (call->failure)
        std::rethrow_exception(call->failure);
    co_return call->lines;
}

// The call changes neither `statusMap` nor `openEditors`; a test that expects them to differ after
// a deletion must change them itself.
Task<void> ScriptedCoordinator::deleteWorkspace(QUuid workspaceID)
{
    const auto call = record(QStringLiteral("delete"), workspaceID);
    co_await call->gate.wait();
    if (call->failure)
        std::rethrow_exception(call->failure);
}

Task<void> ScriptedCoordinator::rebindDeletedDesktopWorkspaces()
{
    const auto call = record(QStringLiteral("rebind"), std::nullopt);
    // Set before the gate opens, so that a rebinding which is not held can fail too. On a held
    // one, `fail` replaces this error, while `answer` leaves it in place and the call still
    // throws.
    call->failure = rebindFailure;
    if (!holdsRebinding)
        call->gate.open();
    co_await call->gate.wait();
    if (call->failure)
        std::rethrow_exception(call->failure);
}

void ScriptedCoordinator::answer(std::size_t index, std::vector<QString> lines)
{
    // The lines go in before the gate opens. Only an apply returns them; the other operations just
    // end.
    calls.at(index)->lines = std::move(lines);
    calls.at(index)->gate.open();
}

void ScriptedCoordinator::fail(std::size_t index, std::exception_ptr error)
{
    calls.at(index)->failure = std::move(error);
    calls.at(index)->gate.open();
}

std::vector<QString> ScriptedCoordinator::operations() const
{
    // Calls stay listed after they end, so the names cover the whole run, rebindings included.
    std::vector<QString> names;
    for (const auto& call : calls)
        names.push_back(call->operation);
    return names;
}

Task<void> HeldAlerts::presentAlert(QString title, QString text, OverviewAlertTone tone)
{
    // A closed alert stays in the list, so its size counts every alert shown so far, not those
    // still open.
    auto alert = std::make_shared<Alert>();
    alert->tone = tone;
    alert->title = std::move(title);
    alert->text = std::move(text);
    alerts.push_back(alert);
    co_await alert->closed.wait();
}

Task<void> GatedSnapshotRefresher::refreshSnapshots()
{
    auto gate = std::make_shared<Gate>();
    runs.push_back(gate);
    co_await gate->wait();
}

RefreshFixture::RefreshFixture()
{
    // Only the services for reading windows are given here. The null ones leave this store without
    // previews, opening, closing or resizing, so tests should use it for reads alone.
    finderStore = std::make_shared<WindowConsoleStore>(
        mainActor, loop.clock(),
        WindowConsoleStoreDependencies{.enumerator = finderEnumerator,
                                       .inventoryProvider = std::make_shared<NoWindowList>(),
                                       .finderProcessResolver = std::make_shared<NoFinderProcess>(),
                                       .previewCapturer = nullptr,
                                       .screenCapturePermissionAuthorizer = nullptr,
                                       .windowOpener = nullptr,
                                       .windowCloser = nullptr,
                                       .windowMinimizer = nullptr,
                                       .windowMaximizer = nullptr});
    services.catalogRefresher = refresher;
    services.finderStore = finderStore;
    services.previewScheduler = scheduler;
    services.accessibilityAuthorizer = trust;
    services.windowNotifications = monitor;
    services.workspaceCoordinator = coordinator;
    services.alertPresenter = alerts;
    services.screenCapturePermissionAuthorizer = screenCapture;
    makeStore();
}

void RefreshFixture::makeStore()
{
    // Taken here and not in the constructor, because a test can set `snapshotRefresher` only once
    // the fixture exists. Calling this again replaces the store but keeps the other services, with
    // what they have recorded.
    services.workspaceSnapshotRefresher = snapshotRefresher;
    store = OverviewStore::create(services);
}

void RefreshFixture::settle()
{
    loop.runFor(std::chrono::nanoseconds(0));
}

TaskHandle<void> RefreshFixture::start(Task<void> task)
{
    // Settling takes the task to its end or to its first wait that needs the test or the clock.
    // The handle comes back in either case, so a test can follow a task that is still held.
    auto handle = spawn(loop.executor(), std::move(task));
    settle();
    return handle;
}

TaskHandle<void> RefreshFixture::startRefresh(bool showsProgress, std::optional<LiveProcessIdentitySet> processes)
{
    return start(store->refresh(showsProgress, std::move(processes)));
}

void RefreshFixture::report(std::size_t call, OverviewCategory category, bool complete,
                            std::optional<NSErrorSnapshot> failure, std::optional<LiveProcessIdentity> application)
{
    WindowCatalogRefreshProgress progress{category, complete, std::move(failure), std::move(application)};
    // The handler's task runs during the settling below, not in this line. A call index that does
    // not exist yet throws std::out_of_range, which shows that the refresh never got that far.
    spawn(loop.executor(), refresher->calls.at(call)->progress(std::move(progress)));
    settle();
}

void RefreshFixture::finish(std::size_t call, std::exception_ptr failure)
{
    // The error has to be in place before the gate opens, as the refresh looks at it on waking.
    refresher->calls.at(call)->failure = std::move(failure);
    refresher->calls.at(call)->gate.open();
    settle();
}

void RefreshFixture::completeCatalog(std::size_t call)
{
    // Each report is settled before the next is sent, so the store handles the two categories one
    // after the other, and both before the refresh ends.
    report(call, OverviewCategory::finder, true);
    report(call, OverviewCategory::application, true);
    finish(call);
}

std::vector<QString> RefreshFixture::catalogIssueDescriptions() const
{
    std::vector<QString> descriptions;
    // Issues of other kinds are passed over, and the order of the store's list is kept.
    for (const OverviewSourceIssue& issue : store->sourceIssues.value()) {
        if (const auto* catalog = std::get_if<OverviewSourceIssue::Catalog>(&issue.cases()))
            descriptions.push_back(catalog->error.description);
    }
    return descriptions;
}

bool RefreshFixture::showsFinderReadIssue() const
{
    return std::ranges::any_of(store->sourceIssues.value(), [](const OverviewSourceIssue& issue) {
        return std::holds_alternative<OverviewSourceIssue::FinderMetadata>(issue.cases());
    });
}

FinderEnumerationFailure RefreshFixture::finderReadFailure()
{
    // Meant for the enumerator's `failure`: a system error described as "no windows", wrapped as a
    // failure to enumerate the browser windows.
    return FinderEnumerationFailure(FinderEnumerationStage::enumerateBrowserWindows, std::nullopt,
                                    FinderEnumerationFailureCause::system(catalogError(QStringLiteral("no windows"))));
}

NSErrorSnapshot catalogError(const QString& description)
{
    // Domain and code are the same for every error made here, so tests tell them apart by the
    // description alone.
    NSErrorSnapshot error;
    error.domain = QStringLiteral("SorvanCatalog");
    error.code = 3;
    error.description = description;
    return error;
}

} // namespace sorvan::test
