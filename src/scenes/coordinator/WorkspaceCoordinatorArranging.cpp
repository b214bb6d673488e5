// WorkspaceCoordinator: moving an applied Scene's windows to its desktop and into their tiles.

#include "scenes/coordinator/WorkspaceCoordinator.h"

#include "foundation/CancellationError.h"
#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "localisation/SeparatedList.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceFrameMatching.h"
#include "model/WorkspaceLifecycleError.h"
#include "scenes/coordinator/WorkspaceApplyFrames.h"
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"
#include "system/windows/records/WorkspaceControlError.h"

#include <QStringList>

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

namespace sorvan {

namespace {

// The checkpoint a placement runs before each of its writes, marking `passed` once one let its
// write through: from then on the window was asked to move.
Task<void> checkThenMark(WorkspaceCheckpoint checkpoint, std::shared_ptr<std::atomic<bool>> passed)
{
    co_await checkpoint();
    passed->store(true);
}

QString joinedLines(const std::vector<QString>& lines)
{
    return L10n::clauses(QStringList(lines.begin(), lines.end()));
}

// Members in the layout's leaf order; a member without a tile in it counts as the first. Ties
// keep preparation's order.
void sortByTileOrder(std::vector<WorkspaceApplyAssignment>& assignments, const WorkspaceDefinition& definition)
{
    std::vector<QUuid> leafIDs;
    for (const WorkspaceApplyAssignment& assignment : assignments)
        leafIDs.push_back(assignment.member.layoutLeafID);
    std::vector<WorkspaceApplyAssignment> sorted;
    sorted.reserve(assignments.size());
    for (const std::size_t index : tileOrder(definition.layout.root, leafIDs))
        sorted.push_back(std::move(assignments[index]));
    assignments = std::move(sorted);
}

// Every member after `stopped` in the queue is named as left, so that no member is counted
// without a word of why it was not placed; left for want of the permission (`permission`),
// they are named in the finish's one list instead.
void nameTheMembersLeft(WorkspaceApplyRun& run, std::size_t stopped, bool permission)
{
    for (std::size_t index = stopped + 1; index < run.arrangeQueue.size(); ++index) {
        const WorkspaceApplyAssignment& left = run.arrangeQueue[index];
        addMemberLine(run, left.member.memberID, leftUnarrangedLine(left.window.application), permission);
    }
}

} // namespace

Task<std::vector<QString>> WorkspaceCoordinator::arrangeMembers(std::shared_ptr<WorkspaceApplyRun> run)
{
    const QUuid workspaceID = run->definition.workspaceID;
    sortByTileOrder(run->preparedAssignments, run->definition);
    run->progress(localizedText(QStringLiteral("正在检查所有成员的屏幕和桌面…")));

    // A member that failed, or whose window could not be confirmed, is left out and reported;
    // the others are still arranged. Only when no member got a window is the Scene blocked.
    if ((!run->failures.empty() || run->unconfirmedCount != 0) && run->preparedAssignments.empty()) {
        co_await retellLateWindows(*run);
        if (run->accessibilityNotAllowed)
            run->failures = permissionLossLines(*run);
        // Counted in the log as every other end of an apply is.
        logInfo(lcWorkspaceApply(), "apply complete duration_ms=%1 placed=0 pending=%2 failures=%3",
                (clock_->uptime() - run->startUptime) * 1000, run->pendingCount,
                std::max(static_cast<int>(run->definition.members.size()) - run->pendingCount, 0));
        statuses_[workspaceID] = WorkspaceRuntimeStatus::blocked(joinedLines(run->failures));
        finishApply(run->presentation, workspaceID);
        finishTransientStatus(workspaceID);
        co_return run->failures;
    }

    co_await spacePass(*run);

    // Stored frames were learned for the windows their hints describe; other windows start
    // from the layout's own tiles.
    const bool otherWindows = std::any_of(run->windowMatches.begin(), run->windowMatches.end(), [&](const auto& entry) {
        return windowMatchDiffers(entry.first, entry.second, run->definition);
    });
    run->tileFrames = !otherWindows && run->appliedFrames ? *run->appliedFrames : run->layoutFrames;
    run->observedFrames.clear();
    run->framesBeforePlacing.clear();
    run->placedMemberIDs.clear();
    run->panesPresented = run->presentedAtStart;

    bool arranged = true;
    if (!run->arrangeQueue.empty()) {
        arranged = co_await arrangingPass(*run);
    }
    // A member whose arranging failed has its line: the layout is fitted and verified without it.
    std::erase_if(run->arrangeQueue, [&](const WorkspaceApplyAssignment& assignment) {
        return run->failedMemberIDs.contains(assignment.member.memberID);
    });
    if (arranged) {
        run->progress(localizedText(QStringLiteral("正在核验布局…")));
        const std::shared_ptr<WorkspaceCoordinator> self = shared_from_this();
        const WorkspaceDefinition definition = run->definition;
        const WorkspaceSceneTarget target = run->target;
        WorkspaceFitInput input{run->definition.layout.root,
                                run->arrangeQueue,
                                run->tileFrames,
                                run->observedFrames,
                                [self, definition, target](WorkspaceWindowID window) {
                                    return self->revalidateApply(std::move(window), definition, target,
                                                                 RevalidationForm::arranging);
                                },
                                run->target.visibleFrame,
                                run->target.primaryDisplayHeight,
                                run->framesBeforePlacing,
                                run->definition.layout.minimumSizes};
        WorkspaceFitResult fitted = co_await fitPassesOnMainActor(std::move(input));
        run->observedFrames = std::move(fitted.observedFrames);
        run->tileFrames = std::move(fitted.tileFrames);
        run->fitFailures = std::move(fitted.fitFailures);
        for (const auto& [memberID, observed] : run->observedFrames) {
            if (const auto* failure = std::get_if<std::exception_ptr>(&observed))
                noteAccessibilityLoss(*run, *failure);
        }
        const std::size_t namedBefore = run->failures.size();
        co_await verifyArranged(*run);
        // A window short of its tile is named in its own line, which says why the layout does
        // not fit: the fit passes' line is only for a layout whose windows are all in place.
        if (run->failures.size() == namedBefore)
            run->failures.insert(run->failures.end(), run->fitFailures.begin(), run->fitFailures.end());
    } else {
        // The arranging stopped before verifying: a window moved but not read back in its tile
        // is named too, as asked and possibly still arriving.
        std::set<QUuid> named;
        for (const auto& [index, memberID] : run->ownReasonLines)
            named.insert(memberID);
        for (const WorkspaceApplyAssignment& assignment : run->arrangeQueue) {
            const QUuid& id = assignment.member.memberID;
            if (!run->placedMemberIDs.contains(id) && run->framesBeforePlacing.contains(id) && !named.contains(id))
                addMemberLine(*run, id, askedIntoTileLine(assignment.window.application.title), false);
        }
    }
    co_return co_await finishArrangedApply(*run);
}

Task<void> WorkspaceCoordinator::spacePass(WorkspaceApplyRun& run)
{
    for (const WorkspaceApplyAssignment& assignment : run.preparedAssignments) {
        co_await checkCancellation();
        std::exception_ptr failure;
        try {
            co_await revalidateApplyOnMainActor(assignment.window, run.definition, run.target,
                                                RevalidationForm::firstPass);
            const bool movedToSceneDesktop =
                co_await locationChecking_->ensureWindowInSceneSpace(assignment.window, run.target.position);
            if (movedToSceneDesktop)
                run.movedToSceneDesktop.insert(assignment.member.memberID);
            co_await revalidateApplyOnMainActor(assignment.window, run.definition, run.target,
                                                RevalidationForm::arranging);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // A stop is no member's failure: it ends the apply.
            if (isCancellation(failure))
                std::rethrow_exception(failure);
            // Only this member is dropped; the others may still be arranged.
            noteAccessibilityLoss(run, failure);
            addMemberLine(run, assignment.member.memberID, memberFailureLine(assignment.window.application, failure),
                          requiresAccessibilityPermission(failure));
            run.presentation->setState(WorkspaceApplyPaneState::failed, assignment.member.layoutLeafID);
            continue;
        }
        run.arrangeQueue.push_back(assignment);
    }
}

Task<bool> WorkspaceCoordinator::arrangingPass(WorkspaceApplyRun& run)
{
    for (std::size_t index = 0; index < run.arrangeQueue.size(); ++index) {
        const WorkspaceApplyAssignment& assignment = run.arrangeQueue[index];
        co_await checkCancellation();
        std::exception_ptr failure;
        try {
            co_await revalidateApplyOnMainActor(assignment.window, run.definition, run.target,
                                                RevalidationForm::arranging);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            if (isCancellation(failure))
                std::rethrow_exception(failure);
            // The Scene or its place changed under the apply: this member's pane keeps its state.
            noteAccessibilityLoss(run, failure);
            const bool permission = requiresAccessibilityPermission(failure);
            addMemberLine(run, assignment.member.memberID, arrangingStoppedLine(assignment.window.application, failure),
                          permission);
            nameTheMembersLeft(run, index, permission);
            co_return false;
        }

        run.presentation->setState(WorkspaceApplyPaneState::arranging, assignment.member.layoutLeafID);
        run.progress(L10n::text(L10n::message("正在恢复显示并排列 ", assignment.window.application.title, "…")));
        try {
            co_await arrangeMember(run, assignment);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            if (isCancellation(failure))
                std::rethrow_exception(failure);
            // This member's window stays where it is; the others are still arranged. A move asked
            // before the failure may still land: its line says it was asked.
            noteAccessibilityLoss(run, failure);
            run.observedFrames[assignment.member.memberID] = failure;
            run.failedMemberIDs.insert(assignment.member.memberID);
            // Named with its failure, it is not counted as placed too, whatever a step before
            // the failure read back.
            run.placedMemberIDs.erase(assignment.member.memberID);
            addMemberLine(run, assignment.member.memberID, memberFailureLine(namedAsAsked(run, assignment), failure),
                          requiresAccessibilityPermission(failure));
            run.presentation->setState(WorkspaceApplyPaneState::failed, assignment.member.layoutLeafID);
            continue;
        }
    }
    co_return true;
}

Task<void> WorkspaceCoordinator::arrangeMember(WorkspaceApplyRun& run, const WorkspaceApplyAssignment& assignment)
{
    const WorkspaceWindowID& window = assignment.window;
    const WorkspaceMemberDefinition& member = assignment.member;
    const WorkspaceCheckpoint checkpoint = applyCheckpoint(window, run.definition, run.target);

    co_await windowAccess_->preparePresentation(window, checkpoint);
    co_await revalidateApplyOnMainActor(window, run.definition, run.target, RevalidationForm::arranging);
    const auto tile = run.tileFrames.find(member.layoutLeafID);
    if (tile == run.tileFrames.end()) {
        throw WorkspaceLifecycleError::memberUnavailable(localizedText(QStringLiteral("成员没有对应布局位置")));
    }
    const WorkspaceRect requested = flipped(tile->second, run.target.primaryDisplayHeight);
    const WorkspaceWindow current = co_await windowAccess_->inspect(window);
    WorkspaceRect reached = current.bounds;
    if (!framesMatch(current.bounds, requested)) {
        if (!run.panesPresented) {
            run.presentation->present(run.definition, run.tileFrames);
            run.panesPresented = true;
        }
        run.framesBeforePlacing.try_emplace(member.memberID, current.bounds);
        const auto asked = std::make_shared<std::atomic<bool>>(false);
        std::exception_ptr failure;
        const WorkspaceCheckpoint marking = [checkpoint, asked] { return checkThenMark(checkpoint, asked); };
        try {
            reached = co_await windowAccess_->placeWindow(window, requested, marking);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // A placement that failed before its first write asked nothing: its window is not
            // said to be on its way. One that failed after it may still see its move land.
            if (!asked->load())
                run.framesBeforePlacing.erase(member.memberID);
            std::rethrow_exception(failure);
        }
    }
    // A window close enough already is not moved, but still raised and counted as placed; one
    // whose application has not followed (yet) is not counted.
    run.observedFrames[member.memberID] = reached;
    const bool inTile = framesMatch(reached, requested);
    if (inTile) {
        run.placedMemberIDs.insert(member.memberID);
    }
    logInfo(lcWorkspaceApply(), "member arranged app=%1 in_tile=%2", window.application.rawValue, inTile);
    co_await revalidateApplyOnMainActor(window, run.definition, run.target, RevalidationForm::arranging);
    co_await windowAccess_->raise(window, checkpoint);
    run.presentation->setState(WorkspaceApplyPaneState::verifying, member.layoutLeafID);
}

} // namespace sorvan
