#pragma once

#include "foundation/Clock.h"
#include "foundation/MainExecutor.h"
#include "foundation/Observable.h"
#include "platform/ScreenList.h"
#include "platform/SystemWorkspace.h"
#include "repository/WorkspaceRepository.h"
#include "foundation/Task.h"
#include "foundation/TaskHandle.h"
#include "model/WorkspaceDefinition.h"
#include "model/WorkspaceMemberDefinition.h"
#include "model/WorkspaceWindowMatch.h"
#include "scenes/coordinator/PreparedWindows.h"
#include "scenes/coordinator/WorkspaceApplyPresenting.h"
#include "scenes/coordinator/WorkspaceApplyRun.h"
#include "scenes/coordinator/WorkspaceBusyCause.h"
#include "scenes/coordinator/WorkspaceEditorWindows.h"
#include "scenes/coordinator/WorkspaceFitPasses.h"
#include "scenes/coordinator/WorkspaceOtherVersionKept.h"
#include "scenes/coordinator/WorkspaceRuntimeStatus.h"
#include "scenes/coordinator/WorkspaceSavesUnderWay.h"
#include "scenes/coordinator/WorkspaceSceneEditing.h"
#include "scenes/coordinator/WorkspaceSceneLocationChecking.h"
#include "scenes/coordinator/WorkspaceWindowChoosing.h"
#include "scenes/migration/WorkspaceMigrationCoordinator.h"
#include "scenes/migration/WorkspaceMigrationDriver.h"
#include "scenes/reopen/WorkspaceReopenAdapterRegistry.h"
#include "system/spaces/WorkspaceSpaceAccess.h"
#include "system/windows/WorkspaceCheckpoint.h"
#include "system/windows/WorkspaceConfigurationWindowAccess.h"
#include "system/windows/records/WorkspaceApplication.h"
#include "system/windows/records/WorkspaceWindowID.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace sorvan {

class WorkspaceCoordinator;
class WorkspaceLifecycleError;

// Builds the system operations of one Scene's migration engine over the coordinator.
using WorkspaceMigrationDriverFactory =
    std::function<WorkspaceMigrationDriver(const std::shared_ptr<WorkspaceCoordinator>& coordinator)>;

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
    std::shared_ptr<WorkspaceEditorWindowFactory> editorWindows;  // none: openEditor refuses
    WorkspaceMigrationDriverFactory makeMigrationDriver;          // none: migrationCoordinator refuses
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
    // The same services as shared owners, for what must hold them beyond a call (the live
    // migration driver).
    const std::shared_ptr<Clock>& sharedClock() const { return clock_; }
    const std::shared_ptr<WorkspaceConfigurationWindowAccess>& sharedWindowAccess() const { return windowAccess_; }
    const std::shared_ptr<WorkspaceSceneLocationChecking>& sharedLocationChecking() const { return locationChecking_; }
    const std::shared_ptr<platform::SystemWorkspace>& systemWorkspace() const { return workspace_; }
    const WorkspaceSpaceAccess& spaces() const { return spaces_; }
    std::shared_ptr<WorkspaceApplyPresenting> makeApplyPresentation() const;
    // A member's application titled as its installed bundle is named.
    WorkspaceApplication applicationDisplayName(const QString& bundleIdentifier) const;
    // Where each of the chooser's candidates is, as its rows say it, read now.
    WorkspaceWindowTexts chooserLocationLabels(const std::vector<WorkspaceWindow>& candidates) const;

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
    // What keeps the Scene busy now; none when it is not.
    std::optional<WorkspaceBusyCause> busyCause(const QUuid& workspaceID) const;
    // Calls `changed` after each change of which Scenes are busy, as read when the coordinator
    // reports a change, for as long as the token lives: an open editor hears an apply or a
    // rebind of its Scene started and ended elsewhere.
    [[nodiscard]] ObservationToken observeBusyScenes(std::function<void()> changed);
    // Takes the Scene for an operation (the migration's): throws
    // WorkspaceLifecycleError::operationInProgress naming the Scene and `operation` (a display
    // text) while it is busy, changing nothing; otherwise sets it opening and calls onChange.
    // No other main-actor work comes between the test and the write.
    void acquireWorkspace(const QUuid& workspaceID, const QString& operation);
    // Gives the Scene back: finishTransientStatus.
    void releaseWorkspace(const QUuid& workspaceID);
    // Gives the Scene back after an operation (a verified migration) that left every member's
    // chosen window in its tile: a transient status becomes open, and other Scenes that
    // counted as applied with one of those windows count as closed. Then onChange.
    void releaseArrangedWorkspace(const QUuid& workspaceID);

    // Scenes whose windows were last found away from the Scene's saved display and desktop.
    const std::set<QUuid>& locationMismatchWorkspaceIDs() const;
    // Calls `changed` after each change of that set, for as long as the token lives; the
    // overview hears it through onChange, an open editor through this.
    [[nodiscard]] ObservationToken observeLocationMismatches(std::function<void()> changed);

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
    // display text) when the Scene is being rebound already. The observers of busy Scenes hear
    // of the rebind's start and end; onChange does not (a rebind is no status of the Scene's).
    [[nodiscard]] RebindingMark markRebinding(const QUuid& workspaceID, const QString& operation);

    // When the Scene's saved desktop was deleted while its display is still there, binds it to
    // that display's current desktop and commits that as an update of `definition` (revision
    // checked): returns the committed definition, or `definition` itself when nothing had to
    // change. Throws the topology's error, operationInProgress while the Scene is being rebound
    // already, and the repository's error.
    Task<WorkspaceDefinition> rebindWorkspace(WorkspaceDefinition definition);
    // Rebinds every saved Scene whose desktop was deleted, skipping those busy with another
    // operation, in one commit of the repository (a request each, revision checked) and one
    // onChange. A Scene the repository refuses leaves the others rebound. Throws WorkspaceLifecycleError::unavailable listing, one line each in catalog
    // order, the Scenes whose rebind failed, after every Scene had its turn.
    Task<void> rebindDeletedDesktopWorkspaces();

    // The window chosen for each tile of a Scene, by layout leaf ID; empty for a Scene without
    // choices.
    std::map<QUuid, WorkspaceWindowID> selectedWindows(const QUuid& workspaceID) const;
    void rememberWindow(const QUuid& workspaceID, const QUuid& layoutLeafID, const WorkspaceWindowID& window);
    // The application's windows that can serve its members: its standard windows as read, then
    // each of `preferredWindowIDs` (the windows chosen for its members, examined in order) that
    // the read left out but still stands. A preferred window whose process is gone or that
    // window control recorded as closed is forgotten in every Scene's chosen windows. Any failed
    // read, or a preferred window that changed or cannot be listed, gives an unconfirmed result
    // (logged once); with `discoverBackgroundDesktops`, an empty list is confirmed only when the
    // background-desktop discovery finds nothing more. Throws only CancellationError.
    Task<PreparedWindows> prepareApplication(WorkspaceApplication application,
                                             std::vector<WorkspaceWindowID> preferredWindowIDs,
                                             bool discoverBackgroundDesktops);

    // Prepares the windows of one application of a Scene (`member` is its first member,
    // `members` all of them): reads them once, and when the read asks for a reopen or shows no
    // usable window, launches the application and polls (at most every 100 ms, for at most 1 s)
    // until it shows one. A launch the system has not answered within launchAnswerLimit ends
    // the preparation with WorkspaceLaunchUnansweredError. The panes of `members` follow the
    // launch. `checkpoint` is awaited
    // before each step and its error ends the preparation. Writes exactly one "prepare" log
    // line on every exit; errors are thrown on unchanged.
    Task<PreparedWindows> awaitWindowsAfterReopen(WorkspaceMemberDefinition member,
                                                  std::vector<WorkspaceMemberDefinition> members,
                                                  std::vector<WorkspaceWindowID> preferredWindowIDs,
                                                  std::shared_ptr<WorkspaceApplyPresenting> presentation,
                                                  WorkspaceCheckpoint checkpoint);
    // The apply's member preparation: prepares every application of the run's Scene at once and
    // takes their results one at a time as they finish, binding each member to a window (by its
    // remembered window and hints, or through the chooser, one chooser at a time) or counting it
    // pending, unconfirmed or failed in the run. Never throws for a member's failure.
    Task<void> prepareMembers(std::shared_ptr<WorkspaceApplyRun> run);

    // The migration's member preparation: binds every member of the Scene to a real window, one
    // application after another, and returns the window of each member by member ID. Stops at
    // the first member that cannot be bound, with WorkspaceLifecycleError::memberUnavailable, or
    // with the error of `checkpoint` (awaited before each application and after each choice) or
    // of the application's preparation, unchanged. The chooser is shown on `presentingWindow`.
    Task<std::map<QUuid, WorkspaceWindowID>> prepareMigrationMembers(WorkspaceDefinition definition,
                                                                     QPointer<QObject> presentingWindow,
                                                                     WorkspaceCheckpoint checkpoint);

    // Applies a saved Scene: every member's window laid into its tile on the Scene's display
    // and desktop, then verified; the learned window hints, and after a clean apply the frames
    // reached and the bound location, committed. `screen`, when given, must be the Scene's
    // display; the chooser is shown over `chooserParentWindow`; `progress` hears each stage.
    // Returns the failure lines (none: everything was arranged), the first one a summary when
    // the arranging ran. Throws WorkspaceLifecycleError (busy, unknown Scene, chosen screen),
    // the rebind's or the target's error, all before anything is shown; later problems are
    // lines, and a member that cannot be prepared does not keep the others from their tiles.
    // Throws WorkspaceApplyStopped (a CancellationError saying which members were in their
    // tiles) once cancelApply stopped it, whatever step it was at. Calls onChange as the Scene turns
    // busy, and leaves its status at rest and calls onChange on every exit but the busy refusal.
    // `stoppedBeforeStart`, when given, says whether the person stopped the apply between asking
    // for it and its start (before cancelApply can reach it): then nothing starts, and it throws
    // WorkspaceApplyStopped with no member in its tile.
    Task<std::vector<QString>> apply(QUuid workspaceID, std::optional<platform::Screen> screen,
                                     QPointer<QObject> chooserParentWindow,
                                     std::function<void(const QString&)> progress,
                                     std::function<bool()> stoppedBeforeStart = {});
    // How long the system has to answer the launch of a member's application. A launch still
    // unanswered then is given up: its members are reported as not answering and the apply
    // goes on without them.
    static constexpr std::chrono::seconds launchAnswerLimit{10};
    // Stops the Scene's apply under way, if there is one: its waits end at once, no further
    // window is moved, its presentation is dismissed and the Scene's status comes to rest; the
    // apply then throws WorkspaceApplyStopped. Windows already placed stay where they are.
    void cancelApply(const QUuid& workspaceID);
    // Stops every apply under way as the program quits, each logged as stopped by the quit.
    void stopAppliesForQuit();
    // Whether an apply of the Scene is under way.
    bool isApplying(const QUuid& workspaceID) const;

    // How much of a window's place re-validation requires: before the window is moved to the
    // Scene's desktop, nothing; while it is arranged, the Scene's desktop; when it is verified,
    // that desktop on the Scene's display too.
    enum class RevalidationForm { firstPass, arranging, verification };
    // Checks, before a step touches `window`, that the apply's premises still hold: the Scene is
    // saved at `definition`'s revision, it resolves to the same place as `target` (identities,
    // frames and Space arrangement; the display and desktop labels are not compared), and the
    // window is the same standard window, where `form` requires, with known minimised and hidden
    // states. Throws WorkspaceLifecycleError, WorkspaceLocationConstraintError (the Scene then
    // joins locationMismatchWorkspaceIDs), the location checker's and window control's errors,
    // or CancellationError. Changes nothing else.
    Task<void> revalidateApply(WorkspaceWindowID window, WorkspaceDefinition definition, WorkspaceSceneTarget target,
                               RevalidationForm form);
    // The checkpoint an apply hands to window control for `window`: the arranging form of
    // revalidateApply. It holds the coordinator while it runs.
    WorkspaceCheckpoint applyCheckpoint(WorkspaceWindowID window, WorkspaceDefinition definition,
                                        WorkspaceSceneTarget target);

    // Repairs windows that came out of their tiles too large, overlapping or off the visible
    // frame: shrink requests for the oversized ones, then re-tiling with the sizes they kept as
    // minimums, pass after pass until everything fits or a bound is reached. Moves windows only
    // through placeWindow after `input.revalidate`, logs each pass that starts unfitted, and
    // changes no coordinator state. Never throws for a window's failure: it ends with one text;
    // a cancellation ends it with CancellationError.
    Task<WorkspaceFitResult> fitPasses(WorkspaceFitInput input);

    // The end of an apply that showed its presentation: dismisses it, then
    // finishTransientStatus.
    void finishApply(const std::shared_ptr<WorkspaceApplyPresenting>& presentation, const QUuid& workspaceID);

    // Whether the application has to be (re)opened to show a usable window: no window at all; a
    // preferred window only ordered out; or a window a member's hints select only ordered out.
    static bool needsReopen(const std::vector<WorkspaceWindow>& windows,
                            const std::vector<WorkspaceWindowID>& preferredWindowIDs,
                            const std::vector<WorkspaceMemberDefinition>& members);
    static bool matchedWindowIsOrderedOutOnly(const WorkspaceMemberDefinition& member,
                                              const std::vector<WorkspaceWindow>& windows);
    // False only when the definition's member has a saved match equal to `match`.
    static bool windowMatchDiffers(const QUuid& memberID, const WorkspaceWindowMatch& match,
                                   const WorkspaceDefinition& definition);

    // Removes a saved Scene from the catalog (revision checked) and forgets what the coordinator
    // kept of it: its chosen windows, mismatch mark, migration engine (dropped, not stopped) and
    // status, then onChange. Its windows and an editor open on it are left alone. Throws
    // operationInProgress while the Scene is busy, workspaceNotFound, or the repository's error,
    // changing nothing. A status another operation set while the delete waited is kept.
    Task<void> deleteWorkspace(QUuid workspaceID);

    // Saves the editor's Scene (a create for a Scene not saved yet or one the editor knows to be
    // deleted, under its ID, else an update at its saved revision) laid out on `screen`, with the chosen windows' identity hints read anew; then
    // takes the editor's chosen windows that still fit a member, hands the hints back to the
    // editor, marks the Scene closed, moves a new Scene's editor among the saved ones, and calls
    // onChange. Returns the definition as stored. The editor's values are read when the save
    // starts and the editor is held only weakly after that: an editor that goes while the save
    // waits is not kept alive by it, and only misses the hints. Throws CancellationError for an
    // editor gone before the save starts, invalidName, operationInProgress, a cancellation of a
    // window read, or the repository's error, changing nothing; an update refused because
    // another writer's catalog no longer holds the Scene fails as workspaceNotFound. A status another operation set
    // while the save waited is kept. With `otherVersion`, the edit is saved over the other writer's version
    // and that version kept as a Scene of its own in the same commit: both are written or neither.
    Task<WorkspaceDefinition> save(std::weak_ptr<WorkspaceSceneEditing> editor, platform::Screen screen,
                                   std::optional<WorkspaceOtherVersionKept> otherVersion = std::nullopt);

    // Brings forward the editor of a saved Scene (rebound first when its desktop was deleted and
    // the Scene is not busy), or of a new Scene when `workspaceID` is none; makes the model and
    // window when there is no open one. Throws workspaceNotFound or the rebind's error without
    // touching any window.
    Task<void> openEditor(std::optional<QUuid> workspaceID);
    // The editor windows of saved Scenes, and the one of the Scene not saved yet.
    const std::map<QUuid, std::shared_ptr<WorkspaceEditorWindow>>& editors() const;
    const std::shared_ptr<WorkspaceEditorWindow>& creationEditor() const;
    // The editors' saves under way: each editor's save is on it from its start to its end.
    const std::shared_ptr<WorkspaceSavesUnderWay>& savesUnderWay() const { return savesUnderWay_; }
    // "scene N" in the language in effect, with the smallest N from 1 up that no name of
    // `names`, lowercased, equals.
    static QString defaultSceneName(const std::vector<QString>& names);

    // The Scene's one migration engine, made on first request over this coordinator (its driver
    // from makeMigrationDriver, the system's version text from the Space access's process
    // information) and kept until the Scene is deleted. Its commits clear the Scene's mismatch
    // mark and call onChange.
    std::shared_ptr<WorkspaceMigrationCoordinator> migrationCoordinator(const QUuid& workspaceID);
    const std::map<QUuid, std::shared_ptr<WorkspaceMigrationCoordinator>>& migrationCoordinators() const;
    // What a Scene's migration engine calls after each commit: on the main actor, clears the
    // Scene's mismatch mark and calls onChange; nothing once the coordinator is gone, which it
    // holds only weakly.
    WorkspaceMigrationCoordinator::DidCommit migrationDidCommit(const QUuid& workspaceID);

    // The application of each chosen window, in the map's order.
    static std::vector<WorkspaceApplication> applicationsOf(const std::map<QUuid, WorkspaceWindowID>& windows);

private:
    explicit WorkspaceCoordinator(WorkspaceCoordinatorServices services);

    void requireMainActor(const char* operation) const;
    Task<PreparedWindows> prepareApplicationOnMainActor(WorkspaceApplication application,
                                                        std::vector<WorkspaceWindowID> preferredWindowIDs,
                                                        bool discoverBackgroundDesktops);
    // `beforeLaunch`, when given, is awaited just before the application is launched.
    Task<PreparedWindows> awaitWindowsAfterReopenOnMainActor(WorkspaceMemberDefinition member,
                                                             std::vector<WorkspaceMemberDefinition> members,
                                                             std::vector<WorkspaceWindowID> preferredWindowIDs,
                                                             std::shared_ptr<WorkspaceApplyPresenting> presentation,
                                                             WorkspaceCheckpoint checkpoint,
                                                             WorkspaceCheckpoint beforeLaunch = {});
    Task<WorkspaceDefinition> rebindWorkspaceOnMainActor(WorkspaceDefinition definition);
    // The words of a rebind refused while the Scene is being rebound already.
    static QString rebindOperationText();
    // The update that binds `definition` to `evidence`, dated now.
    WorkspaceRepositoryRequest rebindRequest(const WorkspaceDefinition& definition,
                                             const WorkspaceLocationEvidence& evidence) const;
    // What follows a committed rebind of one Scene: its open editor told, the log line.
    void noteRebind(const WorkspaceDefinition& before, const WorkspaceDefinition& after,
                    const WorkspaceLocationEvidence& evidence);
    Task<std::vector<QString>> applyOnMainActor(QUuid workspaceID, std::optional<platform::Screen> screen,
                                                QPointer<QObject> chooserParentWindow,
                                                std::function<void(const QString&)> progress,
                                                std::function<bool()> stoppedBeforeStart);
    // The apply's start up to its tile frames; throws what the apply throws.
    Task<void> resolveApply(WorkspaceApplyRun& run, QUuid workspaceID, const std::optional<platform::Screen>& screen);
    // Of two applies under way that would move the same windows or fill the same display and
    // desktop, stops the one asked for first, naming the other: the person's last request wins.
    // Called once `run` knows its Scene and place.
    void stopDisplacedApplies(WorkspaceApplyRun& run);
    // The apply after its Scene turned busy, as a task of its own that cancelApply can stop.
    Task<std::vector<QString>> runApply(std::shared_ptr<WorkspaceApplyRun> run, std::optional<platform::Screen> screen);
    // The launch of a member's application, given up after launchAnswerLimit.
    Task<void> launchWithinLimit(WorkspaceMemberDefinition member, WorkspaceApplication application);
    Task<std::vector<QString>> arrangeMembers(std::shared_ptr<WorkspaceApplyRun> run);
    Task<void> spacePass(WorkspaceApplyRun& run);
    // False when a member stopped the arranging.
    Task<bool> arrangingPass(WorkspaceApplyRun& run);
    Task<void> arrangeMember(WorkspaceApplyRun& run, const WorkspaceApplyAssignment& assignment);
    Task<void> verifyArranged(WorkspaceApplyRun& run);
    Task<std::vector<QString>> finishArrangedApply(WorkspaceApplyRun& run);
    // The titles of the members' applications, in tile order, whose window was (`placed`) or
    // was not last read back in its tile, but for the members of `leaving`. With `markAsked`, a
    // member whose window was asked into its tile and had not arrived says so after its title,
    // and one whose window was only moved to the Scene's desktop says that.
    std::vector<QString> memberTitles(const WorkspaceApplyRun& run, bool placed, const std::set<QUuid>& leaving = {},
                                      bool markAsked = false) const;
    // The result of an apply short of the accessibility permission: the members' lines of their
    // own reasons, then one line naming every other member not in its tile, then why and where
    // to allow it.
    std::vector<QString> permissionLossLines(const WorkspaceApplyRun& run) const;
    // Just before the apply's result is told: whether each window the wait after a launch gave
    // up on has come since, and if so the line that says it came too late.
    Task<void> retellLateWindows(WorkspaceApplyRun& run);
    // Other Scenes that counted as applied with one of the windows the Scene just placed no
    // longer hold it: they count as closed.
    void releaseScenesOfPlacedWindows(const QUuid& workspaceID, const std::vector<WorkspaceWindowID>& placed);
    Task<void> revalidateApplyOnMainActor(WorkspaceWindowID window, WorkspaceDefinition definition,
                                          WorkspaceSceneTarget target, RevalidationForm form);
    Task<WorkspaceFitResult> fitPassesOnMainActor(WorkspaceFitInput input);
    Task<void> rebindDeletedDesktopWorkspacesOnMainActor();
    Task<std::map<QUuid, WorkspaceWindowID>> prepareMigrationMembersOnMainActor(WorkspaceDefinition definition,
                                                                                QPointer<QObject> presentingWindow,
                                                                                WorkspaceCheckpoint checkpoint);
    struct MemberPreparationEvent;
    Task<void> prepareMembersOnMainActor(std::shared_ptr<WorkspaceApplyRun> run);
    // What the apply's preparations await before launching: the first shows the Scene's
    // desktop, the others wait until it is shown.
    WorkspaceCheckpoint showingSceneSpaceOnce(WorkspaceSceneTarget target);
    Task<void> handleMemberPreparation(WorkspaceApplyRun& run, MemberPreparationEvent event);
    Task<void> prepareMember(WorkspaceApplyRun& run, const WorkspaceMemberDefinition& member,
                             std::vector<WorkspaceMemberDefinition> members, std::vector<WorkspaceWindow> windows);
    void assignWindow(WorkspaceApplyRun& run, const WorkspaceMemberDefinition& member, const WorkspaceWindowID& window,
                      const std::vector<WorkspaceWindow>& windows, bool recordMatch);
    // The window remembered for the tile of `member` in the Scene; none when there is none.
    std::optional<WorkspaceWindowID> rememberedWindow(const QUuid& workspaceID,
                                                      const WorkspaceMemberDefinition& member) const;
    // Drops the window from the chosen windows of every Scene; a Scene left with none keeps its
    // empty map.
    void forgetWindowEverywhere(const WorkspaceWindowID& window);
    void notifyChange();
    // The refusal of an operation that meets the Scene busy, naming what keeps it busy.
    WorkspaceLifecycleError busyRefusal(const QUuid& workspaceID) const;
    Task<void> deleteWorkspaceOnMainActor(QUuid workspaceID);
    Task<WorkspaceDefinition> saveOnMainActor(std::weak_ptr<WorkspaceSceneEditing> editor, platform::Screen screen,
                                              std::optional<WorkspaceOtherVersionKept> otherVersion);
    // `matches` with the identity hints of the `chosen` windows read anew.
    Task<std::map<QUuid, WorkspaceWindowMatch>> refreshWindowMatches(std::map<QUuid, WorkspaceWindowMatch> matches,
                                                                     std::map<QUuid, WorkspaceWindowID> chosen);
    Task<void> openEditorOnMainActor(std::optional<QUuid> workspaceID);
    // Puts `status` in place only while the Scene's status is still `seen`, so that a status
    // another operation set meanwhile (and its busy guard) survives.
    void replaceStatusIfUnchanged(const QUuid& workspaceID, const WorkspaceRuntimeStatus& seen,
                                  std::optional<WorkspaceRuntimeStatus> status);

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
    WorkspaceSpaceAccess spaces_;
    std::shared_ptr<platform::DisplayServices> displays_;
    std::shared_ptr<WorkspaceEditorWindowFactory> editorWindows_;
    WorkspaceMigrationDriverFactory makeMigrationDriver_;

    std::function<void()> onChange_;
    std::map<QUuid, WorkspaceRuntimeStatus> statuses_;
    // The apply under way of each Scene, so that it can be cancelled, and its working state.
    std::map<QUuid, TaskHandle<std::vector<QString>>> applyRuns_;
    std::map<QUuid, std::shared_ptr<WorkspaceApplyRun>> applyRunStates_;
    std::uint64_t applyRequestCount_ = 0;
    Observable<std::set<QUuid>> locationMismatchWorkspaceIDs_;
    // The Scenes with a transient status or a rebind under way, as of the last change reported.
    Observable<std::set<QUuid>> busyWorkspaceIDs_;
    // What each Scene's transient status was taken for; read only while it is transient.
    std::map<QUuid, WorkspaceBusyCause> transientCauses_;
    std::map<QUuid, std::map<QUuid, WorkspaceWindowID>> selectedWindows_;
    std::set<QUuid> rebindingWorkspaceIDs_;
    std::map<QUuid, std::shared_ptr<WorkspaceMigrationCoordinator>> migrationCoordinators_;
    std::map<QUuid, std::shared_ptr<WorkspaceEditorWindow>> editors_;
    std::shared_ptr<WorkspaceEditorWindow> creationEditor_;
    // Keeps the name proposed for the Scene of the last creation editor in the language in effect.
    ObservationToken creationNameLanguage_;
    std::shared_ptr<WorkspaceSavesUnderWay> savesUnderWay_ = WorkspaceSavesUnderWay::create();
};

} // namespace sorvan
