#pragma once

#include "foundation/Clock.h"
#include "foundation/MainExecutor.h"
#include "platform/SystemWorkspace.h"
#include "repository/WorkspaceRepository.h"
#include "scenes/coordinator/WorkspaceApplyPresenting.h"
#include "scenes/coordinator/WorkspaceRuntimeStatus.h"
#include "scenes/coordinator/WorkspaceSceneLocationChecking.h"
#include "scenes/coordinator/WorkspaceWindowChoosing.h"
#include "scenes/reopen/WorkspaceReopenAdapterRegistry.h"
#include "system/spaces/WorkspaceSpaceAccess.h"
#include "system/windows/WorkspaceConfigurationWindowAccess.h"
#include "system/windows/records/WorkspaceApplication.h"
#include "system/windows/records/WorkspaceWindowID.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace sorvan {

// What the composition root builds a coordinator over. The two interfaces of the Scene
// editor (the apply overlay and the window chooser) sit above the coordinator and are
// plugged in here.
struct WorkspaceCoordinatorServices {
    MainExecutor mainActor;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<WorkspaceRepository> repository;
    std::shared_ptr<WorkspaceConfigurationWindowAccess> windowAccess;
    WorkspaceSpaceAccess spaces;                          // for the default location checker
    std::shared_ptr<platform::SystemWorkspace> workspace;  // the installed applications' names
    WorkspaceReopenAdapterRegistry adapters;
    std::shared_ptr<const WorkspaceApplicationLaunching> applicationLauncher;  // none: the adapters
    std::shared_ptr<WorkspaceSceneLocationChecking> locationChecking;          // none: a checker over the above
    WorkspaceApplyPresentationFactory makeApplyPresentation;
    std::shared_ptr<WorkspaceWindowChoosing> chooser;
};

// The one object that runs Scenes while the program runs, on the main actor: every
// operation below is reserved to it and throws std::logic_error elsewhere. It keeps each
// Scene's runtime status, keeps two operations off one Scene (the busy rule), remembers the
// window chosen for each tile, and tells one observer of every change of Scene data or
// status through onChange. Owned by shared_ptr.
class WorkspaceCoordinator : public std::enable_shared_from_this<WorkspaceCoordinator> {
public:
    // Throws std::invalid_argument when a required service is missing.
    static std::shared_ptr<WorkspaceCoordinator> create(WorkspaceCoordinatorServices services);

    // Services.
    const MainExecutor& mainActor() const { return mainActor_; }
    Clock& clock() const { return *clock_; }
    const std::shared_ptr<WorkspaceRepository>& repository() const { return repository_; }
    WorkspaceConfigurationWindowAccess& windowAccess() const { return *windowAccess_; }
    const WorkspaceReopenAdapterRegistry& adapters() const { return adapters_; }
    const WorkspaceApplicationLaunching& applicationLauncher() const { return *applicationLauncher_; }
    WorkspaceSceneLocationChecking& locationChecking() const { return *locationChecking_; }
    WorkspaceWindowChoosing& chooser() const { return *chooser_; }
    std::shared_ptr<WorkspaceApplyPresenting> makeApplyPresentation() const;
    // A member's application titled as its installed bundle is named.
    WorkspaceApplication applicationDisplayName(const QString& bundleIdentifier) const;

    // The observer's hook, called on the main actor after each change it reports; none at first.
    void setOnChange(std::function<void()> onChange);

    // Runtime statuses. A Scene without an entry is closed.
    const std::map<QUuid, WorkspaceRuntimeStatus>& statuses() const;
    WorkspaceRuntimeStatus status(const QUuid& workspaceID) const;
    void setStatus(const QUuid& workspaceID, WorkspaceRuntimeStatus status);
    // A transient status still in place when an operation ends becomes unconfirmed; any other
    // status, and a missing one, stays. Then onChange, whether or not anything changed.
    void finishTransientStatus(const QUuid& workspaceID);

    // The busy rule: a transient status, or a rebind under way.
    bool isBusy(const QUuid& workspaceID) const;
    // Takes the Scene for an operation (the migration's): throws
    // WorkspaceLifecycleError::operationInProgress naming the Scene and `operation` (a display
    // text) while it is busy, changing nothing; otherwise sets it opening and calls onChange.
    // No other main-actor work comes between the test and the write.
    void acquireWorkspace(const QUuid& workspaceID, const QString& operation);
    // Gives the Scene back: finishTransientStatus.
    void releaseWorkspace(const QUuid& workspaceID);

    // Scenes whose windows were last found away from the Scene's saved display and desktop.
    const std::set<QUuid>& locationMismatchWorkspaceIDs() const;

    // Scenes being rebound now. Marking one returns the mark that ends the rebind when it is
    // destroyed (on the main actor), on every path out of the rebind; a mark that outlives the
    // coordinator does nothing.
    class RebindingMark {
    public:
        RebindingMark(RebindingMark&& other) noexcept;
        RebindingMark& operator=(RebindingMark&&) = delete;
        ~RebindingMark();

    private:
        friend class WorkspaceCoordinator;
        RebindingMark(std::weak_ptr<WorkspaceCoordinator> coordinator, QUuid workspaceID);

        std::weak_ptr<WorkspaceCoordinator> coordinator_;
        QUuid workspaceID_;
    };
    const std::set<QUuid>& rebindingWorkspaceIDs() const;
    // Throws WorkspaceLifecycleError::operationInProgress naming the Scene and `operation` (a
    // display text) when the Scene is being rebound already.
    [[nodiscard]] RebindingMark markRebinding(const QUuid& workspaceID, const QString& operation);

    // The window chosen for each tile of a Scene, by layout leaf ID; empty for a Scene without
    // choices.
    std::map<QUuid, WorkspaceWindowID> selectedWindows(const QUuid& workspaceID) const;
    void rememberWindow(const QUuid& workspaceID, const QUuid& layoutLeafID, const WorkspaceWindowID& window);
    // The application of each chosen window, in the map's order.
    static std::vector<WorkspaceApplication> applicationsOf(const std::map<QUuid, WorkspaceWindowID>& windows);

private:
    explicit WorkspaceCoordinator(WorkspaceCoordinatorServices services);

    void requireMainActor(const char* operation) const;
    void notifyChange();

    MainExecutor mainActor_;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<WorkspaceRepository> repository_;
    std::shared_ptr<WorkspaceConfigurationWindowAccess> windowAccess_;
    std::shared_ptr<platform::SystemWorkspace> workspace_;
    WorkspaceReopenAdapterRegistry adapters_;
    std::shared_ptr<const WorkspaceApplicationLaunching> applicationLauncher_;
    std::shared_ptr<WorkspaceSceneLocationChecking> locationChecking_;
    WorkspaceApplyPresentationFactory makeApplyPresentation_;
    std::shared_ptr<WorkspaceWindowChoosing> chooser_;

    std::function<void()> onChange_;
    std::map<QUuid, WorkspaceRuntimeStatus> statuses_;
    std::set<QUuid> locationMismatchWorkspaceIDs_;
    std::map<QUuid, std::map<QUuid, WorkspaceWindowID>> selectedWindows_;
    std::set<QUuid> rebindingWorkspaceIDs_;
};

} // namespace sorvan
