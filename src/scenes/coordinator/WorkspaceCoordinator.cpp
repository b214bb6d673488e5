/*
 * Builds the coordinator and keeps the records its operations share: each Scene's status, the
 * Scenes being rebound and the window chosen for each tile. An operation takes a Scene through a
 * transient status or a rebinding mark, and a release or the mark's destruction gives it back. The
 * observed set of busy Scenes is derived from those two records and recomputed when a change is
 * reported, not when a status is written. The maps have no lock: the coordinator's public instance
 * methods check for the main actor first.
 */
#include "scenes/coordinator/WorkspaceCoordinator.h"

#include "model/WorkspaceLifecycleError.h"
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"
#include "scenes/coordinator/WorkspaceSceneLocationChecker.h"
#include "scenes/coordinator/WorkspaceWindowLocationLabels.h"

#include <stdexcept>
#include <utility>

namespace sorvan {

namespace {

// The Scenes with a transient status or a rebind under way.
std::set<QUuid> busyScenes(const std::set<QUuid>& rebinding, const std::map<QUuid, WorkspaceRuntimeStatus>& statuses)
{
    // These are the same two conditions that isBusy tests. They have to stay in step, or observers
    // would be told something that isBusy contradicts.
    std::set<QUuid> busy = rebinding;
    for (const auto& [workspaceID, status] : statuses) {
        if (status.isTransient())
            busy.insert(workspaceID);
    }
    return busy;
}

} // namespace

std::shared_ptr<WorkspaceCoordinator> WorkspaceCoordinator::create(WorkspaceCoordinatorServices services)
{
    // Only services without a fallback are tested here. The constructor supplies a default
    // launcher and location checker, and the editor window and migration driver factories may be
    // absent.
    if (!services.clock || !services.repository || !services.windowAccess || !services.workspace
        || !services.makeApplyPresentation || !services.chooser) {
        throw std::invalid_argument("WorkspaceCoordinator needs a clock, the repository, window control, the "
                                    "system workspace, an apply presentation and a window chooser");
    }
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<WorkspaceCoordinator>(new WorkspaceCoordinator(std::move(services)));
}

// Adapters and spaces are copied, not moved, because later initialisers read them again: both feed
// the defaults, and displays_ comes out of spaces. Members are initialised in the order the class
// declares them, so workspace_ is ready for the default checker, which must take the member
// because services.workspace has been moved from by then.
WorkspaceCoordinator::WorkspaceCoordinator(WorkspaceCoordinatorServices services)
    : mainActor_(services.mainActor)
    , clock_(services.clock)
    , repository_(std::move(services.repository))
    , windowAccess_(services.windowAccess)
    , workspace_(std::move(services.workspace))
    , adapters_(services.adapters)
    , applicationLauncher_(services.applicationLauncher
                               ? std::move(services.applicationLauncher)
                               : std::make_shared<const WorkspaceReopenAdapterRegistry>(services.adapters))
    , locationChecking_(services.locationChecking
                            ? std::move(services.locationChecking)
                            : WorkspaceSceneLocationChecker::create(services.mainActor, services.clock,
                                                                    services.windowAccess, services.spaces,
                                                                    workspace_))
    , makeApplyPresentation_(std::move(services.makeApplyPresentation))
    , chooser_(std::move(services.chooser))
    , spaces_(services.spaces)
    , displays_(services.spaces.system.displays)
    , editorWindows_(std::move(services.editorWindows))
    , makeMigrationDriver_(std::move(services.makeMigrationDriver))
{
}

void WorkspaceCoordinator::requireMainActor(const char* operation) const
{
    mainActor_.requireCurrent(operation);
}

void WorkspaceCoordinator::notifyChange()
{
    // Renewed before the hook runs, so that onChange_ finds the busy set current.
    busyWorkspaceIDs_.set(busyScenes(rebindingWorkspaceIDs_, statuses_));
    if (onChange_) {
        onChange_();
    }
}

std::shared_ptr<WorkspaceApplyPresenting> WorkspaceCoordinator::makeApplyPresentation() const
{
    requireMainActor("WorkspaceCoordinator::makeApplyPresentation");
    return makeApplyPresentation_();
}

WorkspaceApplication WorkspaceCoordinator::applicationDisplayName(const QString& bundleIdentifier) const
{
    requireMainActor("WorkspaceCoordinator::applicationDisplayName");
    // The qualification is needed: the bare name would find this member function, not the free
    // one.
    return sorvan::applicationDisplayName(*workspace_, bundleIdentifier);
}

WorkspaceWindowTexts WorkspaceCoordinator::chooserLocationLabels(const std::vector<WorkspaceWindow>& candidates) const
{
    requireMainActor("WorkspaceCoordinator::chooserLocationLabels");
    return workspaceWindowLocationLabels(spaces_, mainActor_, clock_->now(), candidates);
}

void WorkspaceCoordinator::setOnChange(std::function<void()> onChange)
{
    requireMainActor("WorkspaceCoordinator::setOnChange");
    // There is a single hook: a second call replaces the first, and an empty function turns it
    // off.
    onChange_ = std::move(onChange);
}

const std::map<QUuid, WorkspaceRuntimeStatus>& WorkspaceCoordinator::statuses() const
{
    requireMainActor("WorkspaceCoordinator::statuses");
    return statuses_;
}

WorkspaceRuntimeStatus WorkspaceCoordinator::status(const QUuid& workspaceID) const
{
    requireMainActor("WorkspaceCoordinator::status");
    const auto it = statuses_.find(workspaceID);
    return it == statuses_.end() ? WorkspaceRuntimeStatus::closed() : it->second;
}

void WorkspaceCoordinator::setStatus(const QUuid& workspaceID, WorkspaceRuntimeStatus status)
{
    requireMainActor("WorkspaceCoordinator::setStatus");
    // Writes the status alone. Neither the observers nor onChange_ hear of it until a change is
    // reported.
    statuses_[workspaceID] = std::move(status);
}

void WorkspaceCoordinator::finishTransientStatus(const QUuid& workspaceID)
{
    requireMainActor("WorkspaceCoordinator::finishTransientStatus");
    const auto it = statuses_.find(workspaceID);
    // A status the operation settled itself is kept, such as open. An opening left behind by a
    // failure becomes unconfirmed, since the Scene would otherwise stay busy and refuse later
    // operations.
    if (it != statuses_.end() && it->second.isTransient()) {
        it->second = WorkspaceRuntimeStatus::unconfirmed();
    }
    notifyChange();
}

bool WorkspaceCoordinator::isBusy(const QUuid& workspaceID) const
{
    requireMainActor("WorkspaceCoordinator::isBusy");
    const auto it = statuses_.find(workspaceID);
    return (it != statuses_.end() && it->second.isTransient()) || rebindingWorkspaceIDs_.count(workspaceID) != 0;
}

std::optional<WorkspaceBusyCause> WorkspaceCoordinator::busyCause(const QUuid& workspaceID) const
{
    requireMainActor("WorkspaceCoordinator::busyCause");
    const auto it = statuses_.find(workspaceID);
    // The status is looked at before the rebind, so a Scene with both reports what its status was
    // taken for. Releasing a Scene does not erase its entry in transientCauses_, so an entry means
    // something only under this test; a transient status without one counts as an apply.
    if (it != statuses_.end() && it->second.isTransient()) {
        const auto cause = transientCauses_.find(workspaceID);
        return cause == transientCauses_.end() ? WorkspaceBusyCause::applying : cause->second;
    }
    if (rebindingWorkspaceIDs_.count(workspaceID) != 0)
        return WorkspaceBusyCause::relocating;
    return std::nullopt;
}

WorkspaceLifecycleError WorkspaceCoordinator::busyRefusal(const QUuid& workspaceID) const
{
    QString operation;
    // A Scene that is not busy by now is worded as an apply. There is no default case, so a new
    // cause needs its own words here or the error would carry an empty operation.
    switch (busyCause(workspaceID).value_or(WorkspaceBusyCause::applying)) {
    case WorkspaceBusyCause::applying:
        operation = localizedText(QStringLiteral("应用布局"));
        break;
    case WorkspaceBusyCause::migrating:
        operation = localizedText(QStringLiteral("后台迁移"));
        break;
    case WorkspaceBusyCause::relocating:
        operation = rebindOperationText();
        break;
    }
    return WorkspaceLifecycleError::operationInProgress(workspaceID, operation);
}

void WorkspaceCoordinator::acquireWorkspace(const QUuid& workspaceID, const QString& operation)
{
    requireMainActor("WorkspaceCoordinator::acquireWorkspace");
    if (isBusy(workspaceID)) {
        throw WorkspaceLifecycleError::operationInProgress(workspaceID, operation);
    }
    // Status and cause are both written before the change is reported, so that an observer who
    // asks busyCause at once is told migrating and not an earlier operation's cause.
    statuses_[workspaceID] = WorkspaceRuntimeStatus::opening();
    transientCauses_[workspaceID] = WorkspaceBusyCause::migrating;
    notifyChange();
}

void WorkspaceCoordinator::releaseWorkspace(const QUuid& workspaceID)
{
    requireMainActor("WorkspaceCoordinator::releaseWorkspace");
    finishTransientStatus(workspaceID);
}

void WorkspaceCoordinator::releaseArrangedWorkspace(const QUuid& workspaceID)
{
    requireMainActor("WorkspaceCoordinator::releaseArrangedWorkspace");
    const auto it = statuses_.find(workspaceID);
    // If another status has replaced the transient one, it stays and no other Scene is released.
    if (it != statuses_.end() && it->second.isTransient()) {
        it->second = WorkspaceRuntimeStatus::open();
        std::vector<WorkspaceWindowID> placed;
        if (const auto chosen = selectedWindows_.find(workspaceID); chosen != selectedWindows_.end()) {
            for (const auto& [leaf, window] : chosen->second) {
                placed.push_back(window);
            }
        }
        // If another Scene counted as applied with window W and this one has just placed W, the
        // other counts as closed from here on. The report below comes after both changes.
        releaseScenesOfPlacedWindows(workspaceID, placed);
    }
    notifyChange();
}

const std::set<QUuid>& WorkspaceCoordinator::locationMismatchWorkspaceIDs() const
{
    requireMainActor("WorkspaceCoordinator::locationMismatchWorkspaceIDs");
    return locationMismatchWorkspaceIDs_.value();
}

ObservationToken WorkspaceCoordinator::observeLocationMismatches(std::function<void()> changed)
{
    requireMainActor("WorkspaceCoordinator::observeLocationMismatches");
    // The new set is dropped on the way: the observer learns only that it changed and reads the
    // current one itself.
    return locationMismatchWorkspaceIDs_.observe([changed = std::move(changed)](const std::set<QUuid>&) { changed(); });
}

ObservationToken WorkspaceCoordinator::observeBusyScenes(std::function<void()> changed)
{
    requireMainActor("WorkspaceCoordinator::observeBusyScenes");
    return busyWorkspaceIDs_.observe([changed = std::move(changed)](const std::set<QUuid>&) { changed(); });
}

const std::set<QUuid>& WorkspaceCoordinator::rebindingWorkspaceIDs() const
{
    requireMainActor("WorkspaceCoordinator::rebindingWorkspaceIDs");
    return rebindingWorkspaceIDs_;
}

WorkspaceCoordinator::RebindingMark WorkspaceCoordinator::markRebinding(const QUuid& workspaceID,
                                                                        const QString& operation)
{
    requireMainActor("WorkspaceCoordinator::markRebinding");
    // The insertion is test and mark in one: it fails when the Scene is already marked, and the
    // first rebind's mark is left as it was. A transient status is not looked at here, so a caller
    // that must avoid one has to ask isBusy first.
    if (!rebindingWorkspaceIDs_.insert(workspaceID).second) {
        throw WorkspaceLifecycleError::operationInProgress(workspaceID, operation);
    }
    // An open editor greys Save for the rebind's length; a rebind is no status of the Scene's,
    // so nothing else hears of it.
    busyWorkspaceIDs_.set(busyScenes(rebindingWorkspaceIDs_, statuses_));
    return RebindingMark(weak_from_this(), workspaceID);
}

WorkspaceCoordinator::RebindingMark::RebindingMark(std::weak_ptr<WorkspaceCoordinator> coordinator, QUuid workspaceID)
    : coordinator_(std::move(coordinator))
    , workspaceID_(workspaceID)
{
}

// Emptying the source keeps the rebind from ending early: the moved-from mark finds no coordinator
// in its destructor. With a plain copy, destroying the source would unmark the Scene while the
// rebind still ran.
WorkspaceCoordinator::RebindingMark::RebindingMark(RebindingMark&& other) noexcept
    : coordinator_(std::exchange(other.coordinator_, {}))
    , workspaceID_(other.workspaceID_)
{
}

WorkspaceCoordinator::RebindingMark::~RebindingMark()
{
    if (const std::shared_ptr<WorkspaceCoordinator> coordinator = coordinator_.lock()) {
        // A Scene that also has a transient status stays in the busy set after its mark is gone.
        // The thread is not checked here, because an exception leaving a destructor would end the
        // program; the mark's owner has to destroy it on the main actor.
        if (coordinator->rebindingWorkspaceIDs_.erase(workspaceID_) != 0)
            coordinator->busyWorkspaceIDs_.set(busyScenes(coordinator->rebindingWorkspaceIDs_, coordinator->statuses_));
    }
}

std::map<QUuid, WorkspaceWindowID> WorkspaceCoordinator::selectedWindows(const QUuid& workspaceID) const
{
    requireMainActor("WorkspaceCoordinator::selectedWindows");
    const auto it = selectedWindows_.find(workspaceID);
    // Returned as a copy, so a caller can keep it across a wait while rememberWindow changes the
    // original.
    return it == selectedWindows_.end() ? std::map<QUuid, WorkspaceWindowID>() : it->second;
}

void WorkspaceCoordinator::rememberWindow(const QUuid& workspaceID, const QUuid& layoutLeafID,
                                          const WorkspaceWindowID& window)
{
    requireMainActor("WorkspaceCoordinator::rememberWindow");
    // The first choice creates the Scene's map, and a later one for the same leaf replaces the
    // window. Other Scenes are not searched, so two Scenes can remember the same window.
    selectedWindows_[workspaceID][layoutLeafID] = window;
}

std::vector<WorkspaceApplication> WorkspaceCoordinator::applicationsOf(const std::map<QUuid, WorkspaceWindowID>& windows)
{
    std::vector<WorkspaceApplication> applications;
    applications.reserve(windows.size());
    // Nothing is merged: an application with windows in two tiles is listed twice. The order is
    // that of the leaf IDs, not of the tiles on screen.
    for (const auto& [leaf, window] : windows) {
        applications.push_back(window.application);
    }
    return applications;
}

} // namespace sorvan
