// WorkspaceCoordinator: verifying an applied Scene's windows and ending the apply.

#include "scenes/coordinator/WorkspaceCoordinator.h"

#include "foundation/CancellationError.h"
#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "localisation/PluralRules.h"
#include "localisation/SeparatedList.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceAppliedLayout.h"
#include "model/WorkspaceFrameMatching.h"
#include "model/WorkspaceLifecycleError.h"
#include "repository/WorkspaceCatalogWriteFailure.h"
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"
#include "system/windows/records/WorkspaceControlError.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace sorvan {

namespace {

QString joinedLines(const std::vector<QString>& lines)
{
    return L10n::clauses(QStringList(lines.begin(), lines.end()));
}

// With no window in its tile the Scene is not applied, whatever moved: a blocked Scene shows
// its failures without the applied mark that a partial one has.
WorkspaceRuntimeStatus failedStatus(int placed, const std::vector<QString>& failures)
{
    return placed == 0 ? WorkspaceRuntimeStatus::blocked(joinedLines(failures))
                       : WorkspaceRuntimeStatus::partial(joinedLines(failures));
}

// The frames the arranged windows reached, by tile, in the coordinates of the visible frame.
std::map<QUuid, WorkspaceRect> reachedFrames(const WorkspaceApplyRun& run)
{
    std::map<QUuid, WorkspaceRect> frames;
    for (const WorkspaceApplyAssignment& assignment : run.arrangeQueue) {
        const auto it = run.observedFrames.find(assignment.member.memberID);
        if (it == run.observedFrames.end()) {
            continue;
        }
        if (const auto* frame = std::get_if<WorkspaceRect>(&it->second)) {
            // Two members of one tile keep the first one's frame.
            frames.emplace(assignment.member.layoutLeafID, flipped(*frame, run.target.primaryDisplayHeight));
        }
    }
    return frames;
}

// Why what the apply reached was not saved with the Scene, and what to do about it; the windows
// stay where the apply put them either way.
QString refusedCommitLine(const std::exception_ptr& refused)
{
    using Cause = WorkspaceCatalogWriteFailure::Cause;
    const std::optional<WorkspaceCatalogWriteFailure> write = WorkspaceCatalogWriteFailure::of(refused);
    if (write && write->cause == Cause::catalogChanged) {
        return L10n::text(L10n::Message(QStringLiteral(
            "窗口的位置没有保存到这个 Scene：另一个程序或另一个 Sorvan 副本同时更改了 Scene 清单。它的更改已载入；再次应用这个 "
            "Scene 即可保存窗口的位置。")));
    }
    if (write && write->cause == Cause::sceneChanged) {
        return L10n::text(L10n::Message(QStringLiteral(
            "窗口的位置没有保存到这个 Scene：另一个程序或另一个 Sorvan 副本同时更改了这个 Scene。再次应用这个 Scene，即可按它现在"
            "的内容排列窗口并保存窗口的位置。")));
    }
    return errorDetailText(refused);
}

} // namespace

Task<void> WorkspaceCoordinator::verifyArranged(WorkspaceApplyRun& run)
{
    for (const WorkspaceApplyAssignment& assignment : run.arrangeQueue) {
        std::exception_ptr failure;
        try {
            co_await revalidateApplyOnMainActor(assignment.window, run.definition, run.target,
                                                RevalidationForm::verification);
            const WorkspaceWindow read = co_await windowAccess_->inspect(assignment.window);
            const auto observed = run.observedFrames.find(assignment.member.memberID);
            const WorkspaceRect* frame =
                observed == run.observedFrames.end() ? nullptr : std::get_if<WorkspaceRect>(&observed->second);
            const auto tile = run.tileFrames.find(assignment.member.layoutLeafID);
            const bool inTile = tile != run.tileFrames.end()
                && framesMatch(read.bounds, flipped(tile->second, run.target.primaryDisplayHeight));
            if (!frame || (!inTile && !framesMatch(read.bounds, *frame))) {
                throw WorkspaceLifecycleError::memberUnavailable(localizedText(QStringLiteral("核验时窗口布局已变化")));
            }
            // Where the window is, not only where it was asked to be, decides: an application
            // that applies frames late may still be short of its tile, or have reached it since.
            if (!inTile) {
                logNotice(lcWorkspaceApply(), "member short of its tile app=%1", assignment.window.application.rawValue);
                run.placedMemberIDs.erase(assignment.member.memberID);
                // Its move was asked and may still land: the words say so, so that a window
                // arriving later does not contradict them.
                addMemberLine(run, assignment.member.memberID, askedIntoTileLine(assignment.window.application.title),
                              false);
                run.presentation->setState(WorkspaceApplyPaneState::failed, assignment.member.layoutLeafID);
                continue;
            }
            run.observedFrames[assignment.member.memberID] = read.bounds;
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            if (isCancellation(failure))
                std::rethrow_exception(failure);
            noteAccessibilityLoss(run, failure);
            // Without the permission nothing can be read: a window the arranging read back in
            // its tile still counts as placed.
            const bool permission = requiresAccessibilityPermission(failure);
            if (!permission)
                run.placedMemberIDs.erase(assignment.member.memberID);
            addMemberLine(run, assignment.member.memberID,
                          memberFailureLine(namedAsAsked(run, assignment), failure), permission);
            run.presentation->setState(WorkspaceApplyPaneState::failed, assignment.member.layoutLeafID);
            continue;
        }
        run.placedMemberIDs.insert(assignment.member.memberID);
        // A window that verifies still shows failed when the layout as a whole did not fit.
        run.presentation->setState(run.fitFailures.empty() ? WorkspaceApplyPaneState::arranged
                                                           : WorkspaceApplyPaneState::failed,
                                   assignment.member.layoutLeafID);
    }
}

std::vector<QString> WorkspaceCoordinator::permissionLossLines(const WorkspaceApplyRun& run) const
{
    std::vector<QString> lines;
    std::set<QUuid> named;
    for (const auto& [index, memberID] : run.ownReasonLines) {
        if (index < run.failures.size()) {
            lines.push_back(run.failures[index]);
            named.insert(memberID);
        }
    }
    const std::vector<QString> rest = accessibilityNotAllowedLines(memberTitles(run, false, named, true));
    lines.insert(lines.end(), rest.begin(), rest.end());
    return lines;
}

Task<void> WorkspaceCoordinator::retellLateWindows(WorkspaceApplyRun& run)
{
    const std::vector<WorkspaceApplyRun::LateWindow> late = std::exchange(run.lateWindows, {});
    for (const WorkspaceApplyRun::LateWindow& window : late) {
        if (window.members.empty() || window.failureIndex >= run.failures.size())
            continue;
        const QString& bundleIdentifier = window.members.front().applicationBundleIdentifier;
        const WorkspaceApplication application = applicationDisplayName(bundleIdentifier);
        const PreparedWindows now =
            co_await prepareApplicationOnMainActor(application, std::vector<WorkspaceWindowID>(), false);
        if (!now.windows || needsReopen(*now.windows, {}, window.members))
            continue;
        logInfo(lcWorkspaceApply(), "late window app=%1 came after the wait ended, not placed", bundleIdentifier);
        run.failures[window.failureIndex] = L10n::text(L10n::message(
            application.title, " 的窗口在本次应用停止等待后才出现，来不及放入布局；再次应用此 Scene 即可放入。"));
    }
}

Task<std::vector<QString>> WorkspaceCoordinator::finishArrangedApply(WorkspaceApplyRun& run)
{
    co_await retellLateWindows(run);
    const WorkspaceDefinition& definition = run.definition;
    const QUuid workspaceID = definition.workspaceID;
    const int placed = static_cast<int>(run.placedMemberIDs.size());
    const int total = static_cast<int>(definition.members.size());

    const auto arrangedLine = [&] {
        return L10n::text(L10n::counted(L10n::message("本次已排列 ", placed, "/", total, " 个成员；已执行的窗口保持实际状态。"), 1));
    };
    WorkspaceRuntimeStatus status = WorkspaceRuntimeStatus::open();
    if (!run.failures.empty() && run.accessibilityNotAllowed) {
        // Nothing more can be done without the permission: the person is told what was placed,
        // what failed for its own reason, what else was not placed, and what allows the rest,
        // each once.
        run.failures = permissionLossLines(run);
        if (placed > 0)
            run.failures.insert(run.failures.begin(), arrangedLine());
        status = failedStatus(placed, run.failures);
    } else if (!run.failures.empty()) {
        run.failures.insert(run.failures.begin(), arrangedLine());
        status = failedStatus(placed, run.failures);
    } else if (run.pendingCount >= 1) {
        status = WorkspaceRuntimeStatus::awaitingWindows(placed, run.pendingCount);
    }

    WorkspaceDefinition updated = definition;
    for (WorkspaceMemberDefinition& member : updated.members) {
        if (const auto match = run.windowMatches.find(member.memberID); match != run.windowMatches.end()) {
            member.windowMatch = match->second;
        }
    }
    // Only a clean apply of every member says where the Scene is and which frames it reached.
    if (run.failures.empty() && run.pendingCount == 0 && run.arrangeQueue.size() == definition.members.size()) {
        updated.location = WorkspaceLocationBinding::bound(run.target.position);
        updated.appliedLayout = WorkspaceAppliedLayout{definition.layout, updated.members,
                                                       run.target.position.displayUUID, run.target.visibleFrame,
                                                       reachedFrames(run)};
    }
    if (!(updated == definition)) {
        updated.updatedAt = clock_->now();
        const WorkspaceRepositoryRequest request{workspaceID, definition.revision, QUuid::createUuid(),
                                                 WorkspaceRepositoryRequest::Change::update(std::move(updated))};
        std::exception_ptr refused;
        try {
            co_await repository_->apply(request);
        } catch (...) {
            refused = std::current_exception();
        }
        if (isCancellation(refused))
            std::rethrow_exception(refused);
        if (refused) {
            // The stored Scene stays as it was; what the apply learned is lost with the commit.
            // Every window in its tile is said first: only the saving failed.
            if (run.failures.empty() && run.pendingCount == 0 && placed == total) {
                run.failures.push_back(L10n::text(L10n::Message(QStringLiteral("所有窗口都已放入布局位置。"))));
            }
            run.failures.push_back(refusedCommitLine(refused));
            status = failedStatus(placed, run.failures);
        }
    }

    const double durationMs = (clock_->uptime() - run.startUptime) * 1000;
    // Members, as placed and pending count them: the lines below also hold the summary and the
    // words about the Scene itself.
    const int failedMembers = std::max(total - placed - run.pendingCount, 0);
    logInfo(lcWorkspaceApply(), "apply complete duration_ms=%1 placed=%2 pending=%3 failures=%4", durationMs, placed,
            run.pendingCount, failedMembers);
    for (const QString& failure : run.failures) {
        logError(lcWorkspaceApply(), "apply failed workspace=%1 detail=%2",
                 logPrivate(workspaceID.toString(QUuid::WithoutBraces)), failure);
    }
    // Set only now: the Scene stays busy (opening) while its commit runs.
    statuses_[workspaceID] = std::move(status);
    std::vector<WorkspaceWindowID> placedWindows;
    for (const WorkspaceApplyAssignment& assignment : run.arrangeQueue) {
        if (run.placedMemberIDs.count(assignment.member.memberID) != 0) {
            placedWindows.push_back(assignment.window);
        }
    }
    releaseScenesOfPlacedWindows(workspaceID, placedWindows);
    finishApply(run.presentation, workspaceID);
    finishTransientStatus(workspaceID);
    co_return run.failures;
}

void WorkspaceCoordinator::releaseScenesOfPlacedWindows(const QUuid& workspaceID,
                                                        const std::vector<WorkspaceWindowID>& placed)
{
    for (const auto& [otherID, windows] : selectedWindows_) {
        const auto status = statuses_.find(otherID);
        if (otherID == workspaceID || status == statuses_.end()) {
            continue;
        }
        // Only a Scene that holds its windows loses them; a blocked or busy one keeps its state.
        const auto& cases = status->second.cases();
        if (!std::holds_alternative<WorkspaceRuntimeStatus::Open>(cases)
            && !std::holds_alternative<WorkspaceRuntimeStatus::Partial>(cases)
            && !std::holds_alternative<WorkspaceRuntimeStatus::AwaitingWindows>(cases)) {
            continue;
        }
        const bool shares = std::any_of(windows.begin(), windows.end(), [&](const auto& entry) {
            return std::find(placed.begin(), placed.end(), entry.second) != placed.end();
        });
        if (shares) {
            status->second = WorkspaceRuntimeStatus::closed();
        }
    }
}

} // namespace sorvan
