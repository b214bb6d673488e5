// WorkspaceMigrationCoordinator: the member run — moving each window to the target Space,
// laying it into its tile and refitting the tiles to the sizes the windows insist on.

#include "scenes/migration/WorkspaceMigrationCoordinator.h"

#include "foundation/CancellationError.h"
#include "localisation/L10n.h"
#include "model/RequestedActual.h"
#include "model/WorkspaceScreenFitting.h"
#include "scenes/migration/WorkspaceMigrationFailure.h"

#include <algorithm>
#include <utility>

namespace sorvan {

namespace {

// Carries a migration from checked window selections to a commit. runMembers first brings all
// members to the target Space, then lays each into its tile, then refits the tiles around windows
// that refuse to shrink, and finally verifies and commits. The stages communicate through
// latestObservations_, which is refreshed after each move and placement and supplies the sizes for
// the fit loop. A failed step throws, so the commit is reached only when all before it has
// succeeded.
WorkspaceMigrationFailure movedAfterPreflight()
{
    return WorkspaceMigrationFailure::make(
        WorkspaceMigrationFailure::Kind::unavailable,
        L10n::Message(QStringLiteral("窗口在预检后被移动，已停止后续迁移；继续时会重新核验。")));
}

WorkspaceMigrationFailure missingTile()
{
    return WorkspaceMigrationFailure::make(WorkspaceMigrationFailure::Kind::layout,
                                           L10n::Message(QStringLiteral("布局草稿缺少成员分区，迁移尚未完成。")));
}

// The learned minimum of one axis: only an extent the window kept above the request teaches.
double learnedExtent(double requested, double after, double previous)
{
    // With 450 already learned, a request of 400 that ends at 500 gives 500, while a request of
    // 600 that ends at 600 keeps 450. The result never drops below the previous value.
    return requested < after ? std::max(after, previous) : previous;
}

} // namespace

// Needs operation_ to be set and a selection for each member. A member that is not yet at the
// target also needs an entry in latestObservations_ from before this call, or it counts as moved.
Task<void> WorkspaceMigrationCoordinator::runMembers(WorkspaceDefinition definition, WorkspaceSceneTarget target,
                                                     std::map<QUuid, WorkspaceWindowID> selections)
{
    const std::shared_ptr<WorkspaceMigrationCoordinator> self = shared_from_this();
    requireMainActor("WorkspaceMigrationCoordinator::runMembers");
    if (!operation_.value())
        throw CancellationError();
    // Copied because recordMemberProgress replaces the held operation with each entry it journals.
    const WorkspaceMigrationDraft draft = operation_.value()->draft;
    std::map<QUuid, WorkspaceRect> tiles = tileFrames(draft.layout, target, {});

    // Moving: one member at a time, each checked where it landed.
    for (const WorkspaceMemberDefinition& member : definition.members) {
        currentMemberID_.set(member.memberID);
        const auto window = selections.find(member.memberID);
        if (window == selections.end())
            throw CancellationError();
        co_await ensureRunCanContinue(definition, target);
        // Time has passed since the selection was made, so the window is read again, and this
        // reading is what the driver preflights and moves.
        WorkspaceMigrationWindowObservation fresh = co_await inspectMember(window->second);
        co_await driver_.preflight(fresh, target);

        // Looks the observation up at each call and treats a missing one as a mismatch.
        const auto stillWherePreflightSawIt = [&] {
            const auto seen = latestObservations_.value().find(member.memberID);
            return seen != latestObservations_.value().end() && seen->second.position.isSamePlace(fresh.position);
        };
        // A window may already be at the target or still be where it was last seen. Anywhere else
        // means that something moved it in between.
        if (!fresh.position.isSamePlace(target.position) && !stillWherePreflightSawIt())
            throw movedAfterPreflight();

        // Already in the target Space, so no move is made. Storing the reading also makes its
        // present display the confirmed one, which checkMemberInPlace accepts later when displays
        // share a Space.
        if (fresh.position.isSameSpace(target.position)) {
            setLatestObservation(member.memberID, fresh);
            co_await recordMemberProgress(member.memberID, WorkspaceMigrationMemberPhase::movedAwaitingLayout,
                                          std::optional(std::move(fresh)), std::vector<WorkspaceMigrationDiagnostic>());
        } else {
            if (!stillWherePreflightSawIt())
                throw movedAfterPreflight();
            phase_.set(WorkspaceMigrationPhase::moving);
            co_await driver_.move(fresh, target);
            // The driver returning does not prove where the window ended up, so it is read again
            // and must be at the exact target place, not merely in the same Space.
            WorkspaceMigrationWindowObservation moved = co_await inspectMember(window->second);
            setLatestObservation(member.memberID, moved);
            if (!moved.position.isSamePlace(target.position))
                throw WorkspaceMigrationFailure::make(
                    WorkspaceMigrationFailure::Kind::unavailable,
                    L10n::Message(QStringLiteral("迁移调用已返回，但精确窗口尚未核验在目标屏幕和桌面。")));
            co_await recordMemberProgress(member.memberID, WorkspaceMigrationMemberPhase::movedAwaitingLayout,
                                          std::optional(std::move(moved)), std::vector<WorkspaceMigrationDiagnostic>());
        }
        co_await ensureRunCanContinue(definition, target);
    }

    // Placement.
    phase_.set(WorkspaceMigrationPhase::layingOut);
    // Begins only once all members have been moved, so a failure during the moves leaves no tile
    // frame written by this run.
    for (const WorkspaceMemberDefinition& member : definition.members) {
        // Tiles are keyed by layout leaf and selections by member, hence the two different IDs.
        const auto tile = tiles.find(member.layoutLeafID);
        const auto window = selections.find(member.memberID);
        if (tile == tiles.end() || window == selections.end())
            throw missingTile();
        co_await placeMember(member, window->second, definition, target, tile->second);
    }

    // Fit loop: windows that stay larger than their tile teach the layout their real minimum.
    const std::size_t attempts = (definition.members.size() + 1) * 6;
    // Flipped like the tile frames, so that window bounds and the area are compared in the same
    // top-left coordinates.
    const WorkspaceRect fitArea = flipped(target.visibleFrame, target.primaryDisplayHeight);
    WorkspaceSizeTable learned;
    // Three members allow at most (3 + 1) * 6 = 24 passes. Using them all up is not an error here:
    // control goes on to verifyFinalLayout just as it does after a fit.
    for (std::size_t attempt = 0; attempt < attempts; ++attempt) {
        std::vector<WorkspaceRect> bounds;
        for (const WorkspaceMemberDefinition& member : definition.members) {
            const auto entry = latestObservations_.value().find(member.memberID);
            if (entry != latestObservations_.value().end())
                bounds.push_back(entry->second.window.bounds);
        }
        // Judged from the latest observed bounds, so if all windows fit after the first placement,
        // no refit takes place.
        if (WorkspaceScreenFitting::framesFit(bounds, fitArea))
            break;

        for (const WorkspaceMemberDefinition& member : definition.members) {
            const auto tile = tiles.find(member.layoutLeafID);
            const auto entry = latestObservations_.value().find(member.memberID);
            const auto window = selections.find(member.memberID);
            if (tile == tiles.end() || entry == latestObservations_.value().end() || window == selections.end())
                continue;
            // Copied, because placeMember replaces this observation. The tile can stay a
            // reference, since tiles is not reassigned until the end of the pass.
            const WorkspaceRect actual = entry->second.window.bounds;
            const WorkspaceRect& current = tile->second;
            // A 400 by 600 tile skips a window of 380 by 600 but handles one of 500 by 600:
            // exceeding the tile on one axis is enough.
            if (current.size.width >= actual.size.width && current.size.height >= actual.size.height)
                continue;
            const WorkspaceRect request = WorkspaceScreenFitting::compensatedRequest(
                static_cast<int>(attempt), Requested<WorkspaceRect>{current}, Actual<WorkspaceRect>{actual});
            co_await placeMember(member, window->second, definition, target, request);
            // Looked up again to get the size that resulted from the request just made.
            const auto placed = latestObservations_.value().find(member.memberID);
            const WorkspaceSize after =
                placed != latestObservations_.value().end() ? placed->second.window.bounds.size : actual.size;
            const auto known = learned.find(member.layoutLeafID);
            const WorkspaceSize previous = known != learned.end() ? known->second : WorkspaceSize{0, 0};
            // Measured against the request, not the tile. If 380 by 600 is requested and the
            // window stays at 500 by 600, the width learns 500 and the height keeps its previous
            // value, which is 0 if nothing was learned.
            learned.insert_or_assign(member.layoutLeafID,
                                     WorkspaceSize{learnedExtent(request.size.width, after.width, previous.width),
                                                   learnedExtent(request.size.height, after.height, previous.height)});
        }

        // The whole layout is recomputed, because a larger minimum for one leaf can change the
        // room left for its neighbours. Learned sizes carry over from pass to pass.
        std::map<QUuid, WorkspaceRect> refitted = tileFrames(draft.layout, target, learned);
        for (const WorkspaceMemberDefinition& member : definition.members) {
            const auto tile = refitted.find(member.layoutLeafID);
            const auto window = selections.find(member.memberID);
            if (tile == refitted.end() || window == selections.end())
                continue;
            // A tile that came out the same needs no new placement. The comparison is with the old
            // tiles, which is why they are replaced only after this loop.
            const auto current = tiles.find(member.layoutLeafID);
            if (current != tiles.end() && current->second == tile->second)
                continue;
            co_await placeMember(member, window->second, definition, target, tile->second);
        }
        tiles = std::move(refitted);
    }

    // Selections and tiles describe the last layout that was asked for. The commit follows only if
    // this check returns without throwing.
    co_await verifyFinalLayout(definition, target, selections, tiles, true);
    co_await commitVerifiedRun(std::move(definition), std::move(target));
}

} // namespace sorvan
