// WorkspaceMigrationCoordinator: laying member windows into their tiles, and the guards
// around that.

#include "scenes/migration/WorkspaceMigrationCoordinator.h"

#include "localisation/StringInterpolation.h"
#include "model/WorkspaceScreenFitting.h"
#include "scenes/migration/WorkspaceMigrationFailure.h"

#include <utility>

namespace sorvan {

// Converts a layout into window rectangles and puts one window at a time into its rectangle, with
// guards around each write. placeMember checks the window, sets its frame, reads it again and
// keeps that reading in latestObservations_. checkMemberInPlace consults the same state the next
// time round, so a window's last confirmed place decides whether it may be touched again. A guard
// that fails throws, which ends the placement before its later steps.
std::map<QUuid, WorkspaceRect> WorkspaceMigrationCoordinator::tileFrames(const WorkspaceLayoutDefinition& layout,
                                                                         const WorkspaceSceneTarget& target,
                                                                         const WorkspaceSizeTable& minimumSizes)
{
    std::map<QUuid, WorkspaceRect> frames;
    // A layout without a root gives an empty map, not an error. Callers look tiles up by
    // member.layoutLeafID, so the placement pass of runMembers then fails with missingTile at its
    // first member.
    if (!layout.root)
        return frames;
    // Laid out in the screen's bottom-left space, handed to window control top-left.
    for (const WorkspaceTile& tile :
         WorkspaceScreenFitting::fittedFrames(*layout.root, target.visibleFrame, minimumSizes))
        frames.insert_or_assign(tile.id, flipped(tile.frame, target.primaryDisplayHeight));
    return frames;
}

// Parameters are taken by value so that the coroutine frame owns them across every suspension. The
// frame argument may be a tile or a compensated request from the fit loop, so it need not equal
// the member's tile.
Task<void> WorkspaceMigrationCoordinator::placeMember(WorkspaceMemberDefinition member, WorkspaceWindowID windowID,
                                                      WorkspaceDefinition definition, WorkspaceSceneTarget target,
                                                      WorkspaceRect frame)
{
    const std::shared_ptr<WorkspaceMigrationCoordinator> self = shared_from_this();
    requireMainActor("WorkspaceMigrationCoordinator::placeMember");
    // Kept on failure: the failure's record names this member.
    currentMemberID_.set(member.memberID);
    co_await checkMemberInPlace(definition, target, windowID, member);

    // Everything is captured by copy, and self keeps the coordinator alive, so the checkpoint
    // stays valid whenever the driver calls it.
    WorkspaceCheckpoint checkpoint = [self, definition, target, windowID, member] {
        return self->checkMemberInPlace(definition, target, windowID, member);
    };
    co_await driver_.setFrame(windowID, frame, std::move(checkpoint));

    // The window may settle at another size than the one requested. The fit loop works from this
    // reading, not from the requested frame.
    WorkspaceMigrationWindowObservation observation = co_await inspectMember(windowID);
    // Must come before the move below, which empties observation.
    setLatestObservation(member.memberID, observation);
    std::optional<WorkspaceMigrationWindowObservation> recorded = std::move(observation);
    std::vector<WorkspaceMigrationDiagnostic> noDiagnostics;
    co_await recordMemberProgress(member.memberID, WorkspaceMigrationMemberPhase::movedAwaitingLayout,
                                  std::move(recorded), std::move(noDiagnostics));
    // The journal write suspended, so the run is checked once more before the caller goes on to
    // another window.
    co_await ensureRunCanContinue(std::move(definition), std::move(target));
}

Task<void> WorkspaceMigrationCoordinator::checkMemberInPlace(WorkspaceDefinition definition,
                                                             WorkspaceSceneTarget target, WorkspaceWindowID windowID,
                                                             WorkspaceMemberDefinition member)
{
    const std::shared_ptr<WorkspaceMigrationCoordinator> self = shared_from_this();
    requireMainActor("WorkspaceMigrationCoordinator::checkMemberInPlace");
    co_await ensureRunCanContinue(definition, target);
    // This reading is compared and then dropped. It does not replace the latest observation, so a
    // window that has strayed cannot become its own confirmed position.
    const WorkspaceMigrationWindowObservation observation = co_await inspectMember(windowID);
    const WorkspaceLocationEvidence& seen = observation.position;
    const WorkspaceLocationEvidence& wanted = target.position;

    bool inPlace = seen.isSamePlace(wanted);
    if (!inPlace && !target.separateSpaces && seen.isSameSpace(wanted)) {
        // Displays share one Space: the window may stay on another display, as long as it is
        // the display where it was last confirmed.
        const auto confirmed = latestObservations_.value().find(member.memberID);
        // With a shared Space, a target on display A and a last confirmed place on display B, a
        // window seen on B passes and one seen on C fails. A member with no earlier observation
        // fails too.
        inPlace = confirmed != latestObservations_.value().end() && confirmed->second.position.isSamePlace(seen);
    }
    if (!inPlace)
        throw WorkspaceMigrationFailure::make(
            WorkspaceMigrationFailure::Kind::unavailable,
            L10n::Message(QStringLiteral("窗口已不在目标位置或预检确认的共享桌面位置，停止后续布局；请继续迁移重新核验。")));
}

WorkspaceCheckpoint WorkspaceMigrationCoordinator::preparationCheckpoint(WorkspaceDefinition definition,
                                                                         WorkspaceSceneTarget target)
{
    // Checks the run alone, with no window involved. The lambda is not mutable, so a call leaves
    // its captured definition and target intact and it can be called repeatedly.
    return [self = shared_from_this(), definition = std::move(definition), target = std::move(target)] {
        return self->ensureRunCanContinue(definition, target);
    };
}

void WorkspaceMigrationCoordinator::ensureRevisionUnchanged(const WorkspaceDefinition& definition,
                                                            const WorkspaceMigrationIntent& intent)
{
    // Any difference is a conflict, even when the members are the same: a base revision of 4
    // against a definition at 5 throws and names both numbers.
    if (definition.revision == intent.baseWorkspaceRevision)
        return;
    throw WorkspaceMigrationFailure::make(
        WorkspaceMigrationFailure::Kind::conflict,
        L10n::message("Scene 配置从版本 ", intent.baseWorkspaceRevision, " 变为 ", definition.revision, "；旧操作包含 ",
                      intent.members.size(), " 个成员，最新配置包含 ", definition.members.size(),
                      " 个成员。请核对目标与受影响成员，按最新配置发起新迁移。"));
}

} // namespace sorvan
