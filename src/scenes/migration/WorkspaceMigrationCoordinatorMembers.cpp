// WorkspaceMigrationCoordinator: reading a member's window again, and journalling its steps.

#include "scenes/migration/WorkspaceMigrationCoordinator.h"

#include "localisation/StringInterpolation.h"
#include "model/WindowBooleanState.h"
#include "model/WorkspaceRuntimeSession.h"
#include "scenes/migration/WorkspaceMigrationFailure.h"

#include <utility>

namespace sorvan {

Task<WorkspaceMigrationWindowObservation> WorkspaceMigrationCoordinator::inspectMember(WorkspaceWindowID windowID)
{
    const std::shared_ptr<WorkspaceMigrationCoordinator> self = shared_from_this();
    requireMainActor("WorkspaceMigrationCoordinator::inspectMember");
    WorkspaceMigrationWindowObservation observation = co_await driver_.inspect(windowID);
    const WorkspaceWindow& window = observation.window;
    // Only the very window that was chosen may be moved: a relaunched process, a window the
    // server cannot name, a panel or a sheet stop the run.
    if (!(window.id == windowID) || !window.exactWindowID || !window.isStandard)
        throw WorkspaceMigrationFailure::make(
            WorkspaceMigrationFailure::Kind::unavailable,
            L10n::Message(QStringLiteral("精确窗口身份或普通窗口状态未能核验，已停止后续操作。")));
    // Restoring a minimised window or a hidden application would show it to the user; an
    // unknown state may be either.
    if (!window.minimizedState.is(false) || !window.hiddenState.is(false))
        throw WorkspaceMigrationFailure::make(
            WorkspaceMigrationFailure::Kind::unavailable,
            L10n::message("后台迁移需要窗口未最小化且应用未隐藏；恢复显示对视角的影响尚未验证。最小化：",
                          window.minimizedState, "；隐藏：", window.hiddenState));
    co_return observation;
}

Task<void> WorkspaceMigrationCoordinator::recordMemberProgress(QUuid memberID, WorkspaceMigrationMemberPhase phase,
                                                               std::optional<WorkspaceMigrationWindowObservation> observation,
                                                               std::vector<WorkspaceMigrationDiagnostic> diagnostics)
{
    const std::shared_ptr<WorkspaceMigrationCoordinator> self = shared_from_this();
    requireMainActor("WorkspaceMigrationCoordinator::recordMemberProgress");
    if (!operation_.value())
        co_return;
    const WorkspaceMigrationOperation& held = *operation_.value();

    // Numbered per member within the version in force: a new version starts again at 1.
    std::uint64_t sequence = 1;
    for (auto record = held.progress.rbegin(); record != held.progress.rend(); ++record) {
        if (record->memberID == memberID && record->operationVersion == held.operationVersion) {
            sequence = record->sequence + 1;
            break;
        }
    }
    WorkspaceMigrationMemberProgress progress;
    progress.memberID = memberID;
    progress.operationVersion = held.operationVersion;
    progress.runtimeSessionID = currentRuntimeSessionID();
    progress.sequence = sequence;
    progress.phase = phase;
    if (observation)
        progress.observedPosition = observation->position;
    progress.diagnostics = std::move(diagnostics);
    progress.observedAt = clock_->now();

    const QUuid operationID = held.intent.operationID;
    WorkspaceMigrationOperation stored = co_await repository_->recordMigrationProgress(operationID, std::move(progress));
    operation_.set(std::move(stored));
}

} // namespace sorvan
