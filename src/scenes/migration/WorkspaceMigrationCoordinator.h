#pragma once

#include "foundation/Clock.h"
#include "foundation/Geometry.h"
#include "foundation/MainExecutor.h"
#include "foundation/Message.h"
#include "foundation/Observable.h"
#include "foundation/Task.h"
#include "foundation/TaskHandle.h"
#include "model/WorkspaceDefinition.h"
#include "model/WorkspaceCatalogDocument.h"
#include "model/WorkspaceLayoutDefinition.h"
#include "model/WorkspaceLocationEvidence.h"
#include "model/WorkspaceMemberDefinition.h"
#include "model/WorkspaceMigrationDiagnostic.h"
#include "model/WorkspaceMigrationIntent.h"
#include "model/WorkspaceMigrationMemberPhase.h"
#include "model/WorkspaceMigrationDraft.h"
#include "model/WorkspaceMigrationOperation.h"
#include "model/WorkspaceOperationReceipt.h"
#include "model/WorkspaceMigrationViewpoint.h"
#include "model/WorkspaceSceneTarget.h"
#include "model/WorkspaceSizeTable.h"
#include "repository/WorkspaceRepository.h"
#include "repository/WorkspaceRepositoryCommit.h"
#include "scenes/migration/WorkspaceMigrationDriver.h"
#include "scenes/migration/WorkspaceMigrationPhase.h"
#include "scenes/migration/WorkspaceMigrationWindowObservation.h"
#include "system/windows/WorkspaceCheckpoint.h"
#include "system/windows/records/WorkspaceWindowID.h"

#include <QString>
#include <QUuid>

#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace sorvan {

// The engine that moves one Scene, with all its member windows, to another display or Space
// as one journalled operation; one per Scene, kept by the Scene coordinator for the life of
// the process. The migration panel observes its state and calls its operations. Everything
// runs on the main actor: each operation reports a call from elsewhere with std::logic_error.
// It never edits its copy of the journalled operation: it takes the copy the repository
// returns after each write. Owned by shared_ptr; callbacks and tasks hold it weakly.
class WorkspaceMigrationCoordinator : public std::enable_shared_from_this<WorkspaceMigrationCoordinator> {
public:
    using DidCommit = std::function<Task<void>(WorkspaceRepositoryCommit)>;
    using Observations = std::map<QUuid, WorkspaceMigrationWindowObservation>;

    // Throws std::invalid_argument when the repository or the clock is missing.
    // `systemVersion` is the system's version text, written into failure diagnostics.
    static std::shared_ptr<WorkspaceMigrationCoordinator> create(std::shared_ptr<WorkspaceRepository> repository,
                                                                 WorkspaceMigrationDriver driver, DidCommit didCommit,
                                                                 MainExecutor mainActor, std::shared_ptr<Clock> clock,
                                                                 QString systemVersion = {});

    // Observed state. Writing through set() tells the observers only when the value changes.

    // The journalled migration the panel shows and the run drives, as the repository last
    // returned it.
    Observable<std::optional<WorkspaceMigrationOperation>>& operation() { return operation_; }
    Observable<WorkspaceMigrationPhase>& phase() { return phase_; }
    // The message under the status line, resolved only when shown.
    Observable<std::optional<L10n::Message>>& messageContent() { return messageContent_; }
    Observable<bool>& isRunning() { return isRunning_; }
    // The place the user asked for, or the target of the loaded operation.
    Observable<std::optional<WorkspaceLocationEvidence>>& requestedTarget() { return requestedTarget_; }
    Observable<std::optional<QUuid>>& workspaceID() { return workspaceID_; }
    // The member whose window the run handles now; kept when a step fails, for the failure's
    // record of that member.
    Observable<std::optional<QUuid>>& currentMemberID() { return currentMemberID_; }

    // The last inspected window of each member in this run. Every write tells the observers,
    // even of an equal value.
    const Observations& latestObservations() const { return latestObservations_.value(); }
    void setLatestObservations(Observations observations);
    void setLatestObservation(const QUuid& memberID, WorkspaceMigrationWindowObservation observation);
    [[nodiscard]] ObservationToken observeLatestObservations(std::function<void(const Observations&)> observer);

    // The message in the language in effect; none without a message.
    std::optional<QString> message() const;
    // The intent's members whose latest progress record is verified under the operation's
    // current version; 0 without an operation.
    std::size_t verifiedMemberCount() const;

    // The run's own state, not observed.
    const QUuid& runID() const { return runID_; }
    const std::optional<QUuid>& acquiredWorkspaceID() const { return acquiredWorkspaceID_; }
    const std::map<QUuid, WorkspaceWindowID>& runSelections() const { return runSelections_; }
    bool cancellationRequested() const { return cancellationRequested_; }
    // A stop request: the run stops at its next run check.
    void setCancellationRequested(bool requested);
    // The viewpoint change or read error seen during the run; null when none.
    std::exception_ptr viewpointFailure() const { return viewpointFailure_; }
    const std::optional<WorkspaceMigrationViewpoint>& lastViewpoint() const { return lastViewpoint_; }
    const std::optional<WorkspaceMigrationViewpoint>& viewpointBaseline() const { return viewpointBaseline_; }

    // Shows the Scene's newest journalled migration that is not completed (paused when
    // active, cancelled when cancelled), or idle without one. Does nothing while a run goes.
    Task<void> loadPendingOperation(QUuid workspaceID);

    // The panel's operations. None throws: the outcome is the coordinator's state and message.

    // Moves the Scene's member windows to `target` as a new journalled operation; returns when
    // the run has ended. Does nothing while a run goes.
    Task<void> start(QUuid workspaceID, WorkspaceLocationEvidence target);
    // Continues a journalled operation, checking everything again; a completed operation whose
    // receipt is stored is only verified. Does nothing while a run goes.
    Task<void> resume(QUuid operationID);
    // Stops the run at its next check, or, without a run, marks the stored operation cancelled.
    Task<void> cancel(QUuid operationID);
    // Gives the operation a new layout draft under a new version; refused while a run goes.
    Task<void> saveLayoutDraft(QUuid operationID, WorkspaceMigrationDraft draft);

    // Turns the error that ended a run into the phase, the message, log lines and journal
    // records; never throws. finishRun() follows it.
    Task<void> recordFailure(std::exception_ptr error);

    // Binds every member to its window and checks that each may be moved and take its tile;
    // journals nothing. Returns the selections; the observations are latestObservations().
    Task<std::map<QUuid, WorkspaceWindowID>> preflightAllMembers(WorkspaceDefinition definition,
                                                                 WorkspaceSceneTarget target,
                                                                 WorkspaceMigrationDraft draft);
    // Moves, lays out and refits every member, then verifies and commits.
    Task<void> runMembers(WorkspaceDefinition definition, WorkspaceSceneTarget target,
                          std::map<QUuid, WorkspaceWindowID> selections);
    // Every member at the target place and inside its tile, the windows clear of one another,
    // the viewpoint unchanged; with `recordProgress` each member and the result are journalled.
    Task<void> verifyFinalLayout(WorkspaceDefinition definition, WorkspaceSceneTarget target,
                                 std::map<QUuid, WorkspaceWindowID> selections, std::map<QUuid, WorkspaceRect> frames,
                                 bool recordProgress);
    // The verified operation committed as the Scene's new location.
    Task<void> commitVerifiedRun(WorkspaceDefinition definition, WorkspaceSceneTarget target);

    // A run's start: a new run ID, the Scene and target, running and preparing, and every
    // piece of the previous run's state cleared.
    void beginRun(QUuid workspaceID, WorkspaceLocationEvidence target);
    // Marks the Scene busy through the driver, to be released by finishRun(); the driver's
    // error is thrown on and then nothing is marked.
    void acquireWorkspace(const QUuid& workspaceID);
    // Captures the run's viewpoint baseline, then starts the driver's observation and the
    // 0.1 s watch for this run. A failed capture is thrown on and starts neither.
    Task<void> beginViewpointObservation();

    // The viewpoint now, or the viewpoint failure: the one recorded during the run, or a new
    // one when the viewpoint differs from the baseline (or there is none). A capture that
    // returns after the run changed or its task was cancelled throws CancellationError.
    Task<WorkspaceMigrationViewpoint> checkViewpoint();
    // The body of the driver's observation callback of run `runID`.
    void handleViewpointObservation(const WorkspaceMigrationViewpointResult& result, const QUuid& runID);
    // Ends a run on every path out: stops the watch and the observation, clears running and
    // the current member, and releases the Scene when this run marked it busy (as arranged
    // when the run completed: its windows are verified in their tiles at the new place).
    void finishRun();

    // Whether the run may take its next step: stop request, viewpoint, Scene revision, target
    // and draft version, in this order; throws the first failure.
    Task<void> ensureRunCanContinue(WorkspaceDefinition definition, WorkspaceSceneTarget target);

    // The window read again through the driver, held to the identity rule (the same window,
    // its window-server number known, a standard window) and the background-move rule (known
    // not minimised, application known not hidden).
    Task<WorkspaceMigrationWindowObservation> inspectMember(WorkspaceWindowID windowID);
    // Journals one member step under the operation's version, numbered after the member's last
    // record of that version, and takes the operation the repository returns. Does nothing
    // without an operation; the repository's error is thrown on, changing nothing.
    Task<void> recordMemberProgress(QUuid memberID, WorkspaceMigrationMemberPhase phase,
                                    std::optional<WorkspaceMigrationWindowObservation> observation,
                                    std::vector<WorkspaceMigrationDiagnostic> diagnostics);

    // The tiles of `layout` in the target's visible frame, in top-left coordinates, by leaf;
    // empty without a root. Throws WorkspaceScreenFitting::InsufficientSpace when the layout's
    // minimum size does not fit.
    static std::map<QUuid, WorkspaceRect> tileFrames(const WorkspaceLayoutDefinition& layout,
                                                     const WorkspaceSceneTarget& target,
                                                     const WorkspaceSizeTable& minimumSizes);
    // Lays the member's window into `frame` (top-left coordinates) and journals it as moved and
    // awaiting layout, checking before and during the change that the window is still in place.
    Task<void> placeMember(WorkspaceMemberDefinition member, WorkspaceWindowID windowID, WorkspaceDefinition definition,
                           WorkspaceSceneTarget target, WorkspaceRect frame);
    // The run check, then whether the window is still at the target place, or (when displays
    // share Spaces) on the target Space and on the display where it was last confirmed.
    Task<void> checkMemberInPlace(WorkspaceDefinition definition, WorkspaceSceneTarget target,
                                  WorkspaceWindowID windowID, WorkspaceMemberDefinition member);
    // The checkpoint the member preparation awaits: the run check for this run.
    WorkspaceCheckpoint preparationCheckpoint(WorkspaceDefinition definition, WorkspaceSceneTarget target);
    // Throws the conflict failure when the Scene is no longer at the revision the operation
    // was based on.
    static void ensureRevisionUnchanged(const WorkspaceDefinition& definition, const WorkspaceMigrationIntent& intent);

private:
    WorkspaceMigrationCoordinator(std::shared_ptr<WorkspaceRepository> repository, WorkspaceMigrationDriver driver,
                                  DidCommit didCommit, MainExecutor mainActor, std::shared_ptr<Clock> clock,
                                  QString systemVersion);

    Task<void> startRun(QUuid workspaceID, WorkspaceLocationEvidence target);
    Task<void> resumeRun(QUuid operationID);
    Task<void> resumeFromReceipt(WorkspaceMigrationOperation operation, WorkspaceCatalogDocument document,
                                 WorkspaceOperationReceipt receipt);
    // The journal writes after a failure; each failed write lengthens `text`.
    Task<void> recordFailureInJournal(std::exception_ptr error, bool cancelled, WorkspaceMigrationPhase failurePhase,
                                      QString& text);
    std::vector<WorkspaceMigrationDiagnostic> failureDiagnostics(const std::exception_ptr& error,
                                                                 WorkspaceMigrationPhase failurePhase,
                                                                 const QString& text) const;
    void logFailure(const std::exception_ptr& error, const QString& text) const;

    void requireMainActor(const char* operation) const;
    // The watch task's body: every 0.1 s, while run `runID` goes on, a viewpoint check; the
    // first failure is recorded and ends the watch.
    static Task<void> watchViewpoint(std::weak_ptr<WorkspaceMigrationCoordinator> coordinator, QUuid runID,
                                     std::shared_ptr<Clock> clock);

    Observable<std::optional<WorkspaceMigrationOperation>> operation_;
    Observable<WorkspaceMigrationPhase> phase_{WorkspaceMigrationPhase::idle};
    Observable<std::optional<L10n::Message>> messageContent_;
    Observable<bool> isRunning_{false};
    Observable<std::optional<WorkspaceLocationEvidence>> requestedTarget_;
    Observable<std::optional<QUuid>> workspaceID_;
    Observable<std::optional<QUuid>> currentMemberID_;
    Observable<Observations> latestObservations_;

    std::shared_ptr<WorkspaceRepository> repository_;
    WorkspaceMigrationDriver driver_;
    DidCommit didCommit_;
    MainExecutor mainActor_;
    std::shared_ptr<Clock> clock_;
    QString systemVersion_;

    QUuid runID_ = QUuid::createUuid();
    std::optional<QUuid> acquiredWorkspaceID_;
    std::map<QUuid, WorkspaceWindowID> runSelections_;
    bool cancellationRequested_ = false;
    // The journalled operation this run began or resumed: a failure may cancel only that one,
    // never another operation of the Scene that the run merely found.
    std::optional<QUuid> ownOperationID_;
    std::exception_ptr viewpointFailure_;
    std::optional<WorkspaceMigrationViewpoint> lastViewpoint_;
    std::optional<WorkspaceMigrationViewpoint> viewpointBaseline_;
    std::function<void()> stopViewpointObservation_;
    std::optional<TaskHandle<void>> viewpointTask_;
};

} // namespace sorvan
