// WorkspaceCoordinator: the start of applying a Scene, up to its members' preparation.

#include "scenes/coordinator/WorkspaceCoordinator.h"

#include "foundation/CancellationError.h"
#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceAppliedLayout.h"
#include "model/WorkspaceLifecycleError.h"
#include "scenes/coordinator/WorkspaceApplyFrames.h"
#include "scenes/coordinator/WorkspaceApplyStopped.h"
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"

#include <algorithm>
#include <utility>

namespace sorvan {

namespace {

// Whether the screen the caller chose is the target's display, by the number in its device
// description.
bool isTargetScreen(const platform::Screen& screen, const WorkspaceSceneTarget& target)
{
    const platform::Value* entry = screen.deviceDescription.find(platform::ScreenDeviceKey::screenNumber);
    const std::optional<platform::Number> number = entry ? entry->number() : std::nullopt;
    return number && number->uint32Value() == target.displayID;
}

} // namespace

Task<std::vector<QString>> WorkspaceCoordinator::apply(QUuid workspaceID, std::optional<platform::Screen> screen,
                                                       QPointer<QObject> chooserParentWindow,
                                                       std::function<void(const QString&)> progress,
                                                       std::function<bool()> stoppedBeforeStart)
{
    auto body = [self = shared_from_this(), workspaceID, screen = std::move(screen),
                 chooserParentWindow = std::move(chooserParentWindow), progress = std::move(progress),
                 stoppedBeforeStart = std::move(stoppedBeforeStart)]() mutable {
        return self->applyOnMainActor(workspaceID, std::move(screen), std::move(chooserParentWindow),
                                      std::move(progress), std::move(stoppedBeforeStart));
    };
    return mainActor_.run(std::move(body));
}

Task<std::vector<QString>> WorkspaceCoordinator::applyOnMainActor(QUuid workspaceID,
                                                                  std::optional<platform::Screen> screen,
                                                                  QPointer<QObject> chooserParentWindow,
                                                                  std::function<void(const QString&)> progress,
                                                                  std::function<bool()> stoppedBeforeStart)
{
    const std::shared_ptr<WorkspaceCoordinator> self = shared_from_this();
    // Stopped on its way here: the person sees a stop, and nothing was begun or moved.
    if (stoppedBeforeStart && stoppedBeforeStart()) {
        logInfo(lcWorkspaceApply(), "apply cancelled workspace=%1 before its start placed=0",
                workspaceID.toString(QUuid::WithoutBraces));
        throw WorkspaceApplyStopped({}, {});
    }
    // The test and the change to opening with nothing in between: a second apply sees opening.
    if (isBusy(workspaceID)) {
        throw WorkspaceLifecycleError::operationInProgress(workspaceID, localizedText(QStringLiteral("应用布局")));
    }
    statuses_[workspaceID] = WorkspaceRuntimeStatus::opening();
    transientCauses_[workspaceID] = WorkspaceBusyCause::applying;
    locationMismatchWorkspaceIDs_.update([&](std::set<QUuid>& ids) { ids.erase(workspaceID); });
    // The Scene's card shows it busy, with its way to cancel, from the start.
    notifyChange();

    auto run = std::make_shared<WorkspaceApplyRun>();
    run->definition.workspaceID = workspaceID;
    run->chooserParentWindow = std::move(chooserParentWindow);
    run->progress = progress ? std::move(progress) : [](const QString&) {};
    run->requestOrder = ++applyRequestCount_;
    // The whole apply, its start included, runs as a task of its own: cancelApply stops it
    // wherever it waits, from the moment the Scene shows busy with its way to stop.
    const TaskHandle<std::vector<QString>> running = spawn(mainActor_.executor(), runApply(run, std::move(screen)));
    applyRuns_[workspaceID] = running;
    applyRunStates_[workspaceID] = run;
    std::vector<QString> failures;
    std::exception_ptr failure;
    try {
        failures = co_await running.value();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const auto held = applyRuns_.find(workspaceID);
        if (running.isFinished() && held != applyRuns_.end() && held->second == running) {
            // Stopped before its body ran: the Scene still comes to rest, and the stop is told.
            applyRuns_.erase(held);
            applyRunStates_.erase(workspaceID);
            finishTransientStatus(workspaceID);
            if (isCancellation(failure)) {
                logInfo(lcWorkspaceApply(), "apply cancelled workspace=%1 before its start placed=0",
                        workspaceID.toString(QUuid::WithoutBraces));
                failure = std::make_exception_ptr(WorkspaceApplyStopped({}, {}));
            }
        }
        // The caller gave up waiting: the apply goes with it.
        running.cancel();
        std::rethrow_exception(failure);
    }
    co_return failures;
}

Task<std::vector<QString>> WorkspaceCoordinator::runApply(std::shared_ptr<WorkspaceApplyRun> run,
                                                          std::optional<platform::Screen> screen)
{
    const std::shared_ptr<WorkspaceCoordinator> self = shared_from_this();
    const QUuid workspaceID = run->definition.workspaceID;
    std::vector<QString> failures;
    std::exception_ptr failure;
    try {
        run->startUptime = clock_->uptime();
        co_await resolveApply(*run, workspaceID, screen);
        run->resolved = true;
        stopDisplacedApplies(*run);
        co_await checkCancellation();
        // Inside the protection too: a presentation that fails must not leave the Scene busy.
        run->presentation = makeApplyPresentation_();
        const std::weak_ptr<WorkspaceCoordinator> weak = self;
        run->presentation->setCancelAction([weak, workspaceID] {
            if (const std::shared_ptr<WorkspaceCoordinator> coordinator = weak.lock())
                coordinator->cancelApply(workspaceID);
        });
        // With stored frames that still fit, the panes wait until a window actually has to move.
        if (!run->appliedFrames) {
            run->presentation->present(run->definition, run->layoutFrames);
            run->presentedAtStart = true;
        }
        co_await yieldNow();
        co_await prepareMembersOnMainActor(run);
        co_await checkCancellation();
        failures = co_await arrangeMembers(run);
    } catch (...) {
        failure = std::current_exception();
    }
    // The run ends here: a next apply of the Scene may start as soon as its status is at rest.
    applyRuns_.erase(workspaceID);
    applyRunStates_.erase(workspaceID);
    if (failure) {
        // A cancelled apply, or a fault of the run itself (every step's error is a line): the
        // Scene must still not stay busy, nor its panes on screen.
        if (isCancellation(failure)) {
            // The stop is told with what it leaves: the windows already in their tiles stay.
            const bool moved = std::any_of(
                run->definition.members.begin(), run->definition.members.end(), [&](const WorkspaceMemberDefinition& member) {
                    const QUuid& id = member.memberID;
                    return !run->placedMemberIDs.contains(id)
                           && (run->framesBeforePlacing.contains(id) || run->movedToSceneDesktop.contains(id));
                });
            const WorkspaceApplyStopped stopped(memberTitles(*run, true), memberTitles(*run, false, {}, true),
                                                run->displacedBy, moved);
            logInfo(lcWorkspaceApply(), "apply cancelled workspace=%1 duration=%2 placed=%3/%4",
                    workspaceID.toString(QUuid::WithoutBraces),
                    QString::number(clock_->uptime() - run->startUptime, 'g', 9) + QStringLiteral(" seconds"),
                    stopped.placed().size(), run->definition.members.size());
            failure = std::make_exception_ptr(stopped);
        }
        finishApply(run->presentation, workspaceID);
        std::rethrow_exception(failure);
    }
    co_return failures;
}

std::vector<QString> WorkspaceCoordinator::memberTitles(const WorkspaceApplyRun& run, bool placed,
                                                        const std::set<QUuid>& leaving, bool markAsked) const
{
    const std::vector<WorkspaceMemberDefinition>& members = run.definition.members;
    std::vector<QUuid> leafIDs;
    for (const WorkspaceMemberDefinition& member : members)
        leafIDs.push_back(member.layoutLeafID);
    std::vector<QString> titles;
    for (const std::size_t index : tileOrder(run.definition.layout.root, leafIDs)) {
        const WorkspaceMemberDefinition& member = members[index];
        if ((run.placedMemberIDs.count(member.memberID) != 0) != placed || leaving.contains(member.memberID))
            continue;
        const QString title = applicationDisplayName(member.applicationBundleIdentifier).title;
        // A window asked into its tile that had not arrived may still arrive: said so, so that it
        // does not contradict the words when it does.
        const bool asked = markAsked && run.framesBeforePlacing.contains(member.memberID);
        // A window only moved to the Scene's desktop is said so: it is there, out of its tile.
        const bool moved = markAsked && run.movedToSceneDesktop.contains(member.memberID);
        titles.push_back(asked   ? L10n::text(L10n::message(title, "（已请求移入布局位置，尚未到达）"))
                         : moved ? L10n::text(L10n::message(title, "（已移到 Scene 的桌面，未放入布局位置）"))
                                 : title);
    }
    return titles;
}

void WorkspaceCoordinator::stopAppliesForQuit()
{
    requireMainActor("WorkspaceCoordinator::stopAppliesForQuit");
    // The program ends before a cancelled apply could say so itself: the log says it here. A
    // copy: a cancel may end a run, which takes it out of the map, before it returns.
    const std::map<QUuid, TaskHandle<std::vector<QString>>> runs = applyRuns_;
    for (const auto& [workspaceID, running] : runs) {
        logInfo(lcWorkspaceApply(), "apply cancelled workspace=%1 reason=quit",
                workspaceID.toString(QUuid::WithoutBraces));
        running.cancel();
    }
}

void WorkspaceCoordinator::stopDisplacedApplies(WorkspaceApplyRun& run)
{
    const auto overlaps = [](const WorkspaceApplyRun& a, const WorkspaceApplyRun& b) {
        if (a.target.position.isSamePlace(b.target.position))
            return true;
        return std::any_of(a.definition.members.begin(), a.definition.members.end(), [&](const auto& member) {
            return std::any_of(b.definition.members.begin(), b.definition.members.end(), [&](const auto& other) {
                return other.applicationBundleIdentifier == member.applicationBundleIdentifier;
            });
        });
    };
    for (const auto& [otherID, other] : applyRunStates_) {
        if (otherID == run.definition.workspaceID || !other->resolved || !overlaps(run, *other))
            continue;
        WorkspaceApplyRun& earlier = other->requestOrder < run.requestOrder ? *other : run;
        const WorkspaceApplyRun& later = &earlier == &run ? *other : run;
        if (!earlier.displacedBy.isEmpty())
            continue;
        earlier.displacedBy = later.definition.name;
        logInfo(lcWorkspaceApply(), "apply displaced workspace=%1 by=%2",
                earlier.definition.workspaceID.toString(QUuid::WithoutBraces),
                later.definition.workspaceID.toString(QUuid::WithoutBraces));
        if (const auto task = applyRuns_.find(earlier.definition.workspaceID); task != applyRuns_.end())
            task->second.cancel();
    }
}

void WorkspaceCoordinator::cancelApply(const QUuid& workspaceID)
{
    requireMainActor("WorkspaceCoordinator::cancelApply");
    const auto it = applyRuns_.find(workspaceID);
    if (it != applyRuns_.end())
        it->second.cancel();
}

bool WorkspaceCoordinator::isApplying(const QUuid& workspaceID) const
{
    return applyRuns_.contains(workspaceID);
}

Task<void> WorkspaceCoordinator::resolveApply(WorkspaceApplyRun& run, QUuid workspaceID,
                                              const std::optional<platform::Screen>& screen)
{
    const std::optional<WorkspaceDefinition> saved = co_await repository_->workspace(workspaceID);
    if (!saved) {
        throw WorkspaceLifecycleError::workspaceNotFound(workspaceID);
    }
    run.definition = co_await rebindWorkspaceOnMainActor(*saved);
    run.target = co_await locationChecking_->resolveTarget(run.definition.location);
    if (screen && !isTargetScreen(*screen, run.target)) {
        throw WorkspaceLifecycleError::unavailable(
            localizedText(QStringLiteral("所选屏幕与 Scene 固定位置不同，请使用更改位置操作")));
    }
    run.layoutFrames = layoutTileFrames(run.definition.layout.root, run.target.visibleFrame);
    if (run.definition.appliedLayout) {
        run.appliedFrames = run.definition.appliedLayout->matches(run.definition, run.target);
    }
}

void WorkspaceCoordinator::finishApply(const std::shared_ptr<WorkspaceApplyPresenting>& presentation,
                                       const QUuid& workspaceID)
{
    requireMainActor("WorkspaceCoordinator::finishApply");
    if (presentation) {
        presentation->dismissAll();
    }
    finishTransientStatus(workspaceID);
}

} // namespace sorvan
