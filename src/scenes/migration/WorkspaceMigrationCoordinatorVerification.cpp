// WorkspaceMigrationCoordinator: the last check of every member, the layout and the viewpoint,
// and the commit of the verified operation.

#include "scenes/migration/WorkspaceMigrationCoordinator.h"

#include "foundation/CancellationError.h"
#include "localisation/StringInterpolation.h"
#include "localisation/PluralRules.h"
#include "model/WorkspaceMigrationVerification.h"
#include "model/WorkspaceScreenFitting.h"
#include "scenes/migration/WorkspaceMigrationFailure.h"

#include <utility>

namespace sorvan {

namespace {

// Within the tile with 1 pt of slack on every side; a NaN edge fails.
bool isInsideTile(const WorkspaceRect& bounds, const WorkspaceRect& tile)
{
    // Only the outward side is limited, so a smaller window passes. For a tile that ends at x =
    // 400, a right edge of 400.8 passes and one of 401.5 fails.
    return bounds.minX() >= tile.minX() - 1 && bounds.minY() >= tile.minY() - 1 && bounds.maxX() <= tile.maxX() + 1
        && bounds.maxY() <= tile.maxY() + 1;
}

} // namespace

// Reads every window again and checks its place and its tile, then all frames together, then the
// viewpoint. With recordProgress false the same checks run, but this method records neither member
// progress nor a verification. The arguments are taken by value because the coroutine uses them
// after suspending.
Task<void> WorkspaceMigrationCoordinator::verifyFinalLayout(WorkspaceDefinition definition, WorkspaceSceneTarget target,
                                                            std::map<QUuid, WorkspaceWindowID> selections,
                                                            std::map<QUuid, WorkspaceRect> frames, bool recordProgress)
{
    const std::shared_ptr<WorkspaceMigrationCoordinator> self = shared_from_this();
    requireMainActor("WorkspaceMigrationCoordinator::verifyFinalLayout");
    phase_.set(WorkspaceMigrationPhase::verifying);

    std::vector<WorkspaceRect> collected;
    for (const WorkspaceMemberDefinition& member : definition.members) {
        currentMemberID_.set(member.memberID);
        // Repeated for each member, because every inspection and progress record suspends and the
        // run may have become invalid meanwhile.
        co_await ensureRunCanContinue(definition, target);
        const auto window = selections.find(member.memberID);
        const auto tile = frames.find(member.layoutLeafID);
        if (window == selections.end() || tile == frames.end())
            throw CancellationError();

        WorkspaceMigrationWindowObservation observation = co_await inspectMember(window->second);
        // Stored before the checks, so the observation of a member that fails them is kept as
        // well.
        setLatestObservation(member.memberID, observation);
        // The place is checked before the tile, so a window in the wrong place is reported as
        // unavailable and not as a layout failure.
        if (!observation.position.isSamePlace(target.position))
            throw WorkspaceMigrationFailure::make(
                WorkspaceMigrationFailure::Kind::unavailable,
                L10n::Message(QStringLiteral("最终核验发现成员未在目标屏幕和桌面，Scene 位置尚未保存。")));
        const WorkspaceRect bounds = observation.window.bounds;
        if (!isInsideTile(bounds, tile->second))
            throw WorkspaceMigrationFailure::make(
                WorkspaceMigrationFailure::Kind::layout,
                L10n::Message(QStringLiteral("窗口已迁移，布局未完成；窗口尺寸超出当前分区，请调整布局并继续。")));
        // The bounds were copied out above, since the observation may be moved away just below.
        collected.push_back(bounds);
        if (recordProgress) {
            std::optional<WorkspaceMigrationWindowObservation> recorded = std::move(observation);
            co_await recordMemberProgress(member.memberID, WorkspaceMigrationMemberPhase::verified,
                                          std::move(recorded), std::vector<WorkspaceMigrationDiagnostic>());
        }
    }

    // Converted because the visible frame and the window bounds use different vertical
    // coordinates.
    const WorkspaceRect fitArea = flipped(target.visibleFrame, target.primaryDisplayHeight);
    // The tile check alone is not enough: beside a shared edge at x = 400, one window may reach
    // 401 and its neighbour start at 399. Both pass their tiles and still overlap by 2 pt, so the
    // real frames are also judged together.
    if (collected.size() != definition.members.size() || !WorkspaceScreenFitting::framesFit(collected, fitArea))
        throw WorkspaceMigrationFailure::make(
            WorkspaceMigrationFailure::Kind::layout,
            L10n::Message(QStringLiteral("窗口已迁移，布局未完成；实际窗口重叠或超出屏幕可用区域。")));

    // Returns only if the viewpoint still matches the baseline and throws otherwise, which is why
    // viewpointPreserved can be set to true below.
    const WorkspaceMigrationViewpoint viewpoint = co_await checkViewpoint();
    if (recordProgress && operation_.value()) {
        WorkspaceMigrationVerification verification;
        // Read after the loop, not carried from its start, because recordMemberProgress has run
        // for each member by then.
        verification.operationVersion = operation_.value()->operationVersion;
        verification.runtimeSessionID = viewpoint.runtimeSessionID;
        verification.verifiedAt = clock_->now();
        verification.viewpointAfter = viewpoint;
        verification.viewpointPreserved = true;
        const QUuid operationID = operation_.value()->intent.operationID;
        WorkspaceMigrationOperation stored =
            co_await repository_->recordMigrationVerification(operationID, std::move(verification));
        // Replaces the held copy with the one the repository returned. A stale version would make
        // the next ensureRunCanContinue report a conflict.
        operation_.set(std::move(stored));
    }
    currentMemberID_.set(std::nullopt);
}

// Saves the verified run: a last check, the repository commit, the callback, and only then the
// completed phase.
Task<void> WorkspaceMigrationCoordinator::commitVerifiedRun(WorkspaceDefinition definition,
                                                            WorkspaceSceneTarget target)
{
    const std::shared_ptr<WorkspaceMigrationCoordinator> self = shared_from_this();
    requireMainActor("WorkspaceMigrationCoordinator::commitVerifiedRun");
    co_await ensureRunCanContinue(definition, target);
    phase_.set(WorkspaceMigrationPhase::saving);
    // ensureRunCanContinue also accepts a run without an operation, so its presence is tested here
    // before it is dereferenced.
    if (!operation_.value())
        throw CancellationError();
    const QUuid operationID = operation_.value()->intent.operationID;
    // ID and version are copied before the commit suspends; the commit is thus tied to the version
    // just checked.
    const std::uint64_t version = operation_.value()->operationVersion;

    WorkspaceRepositoryCommit commit = co_await repository_->completeMigration(operationID, version);
    // Read again after the commit, so that operation_ shows the stored result and not the copy
    // held before it.
    std::optional<WorkspaceMigrationOperation> stored = co_await repository_->migrationOperation(operationID);
    operation_.set(std::move(stored));
    if (didCommit_)
        co_await didCommit_(std::move(commit));
    // Set after the commit and the callback have succeeded. finishRun tells the driver that the
    // Scene is arranged only in this phase, so a throw further up does not count as arranged.
    phase_.set(WorkspaceMigrationPhase::completed);
    messageContent_.set(L10n::counted(L10n::message("全部 ", definition.members.size(),
                                                    " 个窗口的位置、布局和视角已核验，Scene 新位置已保存。"),
                                      0));
}

} // namespace sorvan
