// WorkspaceCoordinator: binding the members of an applied Scene to their windows.

#include "scenes/coordinator/WorkspaceCoordinator.h"

#include "foundation/CancellationError.h"
#include "foundation/Gate.h"
#include "foundation/Log.h"
#include "foundation/TaskGroup.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"
#include "scenes/coordinator/WorkspaceLaunchUnansweredError.h"
#include "scenes/reopen/WorkspaceApplicationNotInstalledError.h"
#include "system/windows/records/WorkspaceControlError.h"
#include "system/windows/selection/WorkspaceWindowSelection.h"

#include <algorithm>
#include <utility>

namespace sorvan {

// What the preparation of one application delivered: its windows, or the error it ended with.
struct WorkspaceCoordinator::MemberPreparationEvent {
    std::vector<WorkspaceMemberDefinition> members;
    PreparedWindows prepared;
    std::exception_ptr error;
};

namespace {

// The members of each application, in their saved order.
std::map<QString, std::vector<WorkspaceMemberDefinition>> membersByApplication(const WorkspaceDefinition& definition)
{
    std::map<QString, std::vector<WorkspaceMemberDefinition>> groups;
    for (const WorkspaceMemberDefinition& member : definition.members) {
        groups[member.applicationBundleIdentifier].push_back(member);
    }
    return groups;
}

const WorkspaceWindow* windowWithID(const std::vector<WorkspaceWindow>& windows, const WorkspaceWindowID& id)
{
    const auto it =
        std::find_if(windows.begin(), windows.end(), [&](const WorkspaceWindow& window) { return window.id == id; });
    return it == windows.end() ? nullptr : &*it;
}

// The reason tells which read failed and how: for the log, not for the person.
QString unconfirmedLine(const QString& title, const QString& reason)
{
    logNotice(lcWorkspaceApply(), "member window state unconfirmed app=%1 reason=%2", title, reason);
    return L10n::text(L10n::message(title, "：没能读出它的窗口状态，已跳过它的位置。请稍后再次应用 Scene。"));
}

// A window that comes after the launch's bound is not lost: the next apply places it.
QString lateWindowLine(const QString& title)
{
    return L10n::text(L10n::message(title, " 已打开，但它的窗口没有及时出现。再次应用 Scene 即可放置它。"));
}

// A launch that says what happened in its own words: left unanswered (naming its application),
// or not installed (the identifier, the only name there is then, only in the log).
std::optional<QString> wholeLaunchLine(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const WorkspaceLaunchUnansweredError& unanswered) {
        return L10n::text(unanswered.localizedDescription());
    } catch (const WorkspaceApplicationNotInstalledError& missing) {
        logNotice(lcWorkspaceApply(), "member not installed app=%1", missing.bundleIdentifier());
        return L10n::text(missing.localizedDescription());
    } catch (...) {
    }
    return std::nullopt;
}

// Shows the Scene's desktop on the first call; a later call waits until it is shown.
Task<void> showSceneSpaceOnce(std::shared_ptr<WorkspaceSceneLocationChecking> locationChecking,
                              WorkspaceSceneTarget target, std::shared_ptr<std::optional<Gate>> shown)
{
    if (*shown) {
        const Gate gate = **shown;
        co_await gate.wait();
        co_return;
    }
    Gate gate = shown->emplace();
    // Opened however the show ends, so that no other launch waits for ever.
    std::exception_ptr failure;
    try {
        co_await locationChecking->showSceneSpace(std::move(target));
    } catch (...) {
        failure = std::current_exception();
    }
    gate.open();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

std::optional<WorkspaceWindowID> WorkspaceCoordinator::rememberedWindow(const QUuid& workspaceID,
                                                                        const WorkspaceMemberDefinition& member) const
{
    const auto scene = selectedWindows_.find(workspaceID);
    if (scene == selectedWindows_.end()) {
        return std::nullopt;
    }
    const auto it = scene->second.find(member.layoutLeafID);
    return it == scene->second.end() ? std::nullopt : std::optional<WorkspaceWindowID>(it->second);
}

Task<void> WorkspaceCoordinator::prepareMembers(std::shared_ptr<WorkspaceApplyRun> run)
{
    auto body = [self = shared_from_this(), run = std::move(run)]() mutable {
        return self->prepareMembersOnMainActor(std::move(run));
    };
    return mainActor_.run(std::move(body));
}

Task<void> WorkspaceCoordinator::prepareMembersOnMainActor(std::shared_ptr<WorkspaceApplyRun> run)
{
    const std::shared_ptr<WorkspaceCoordinator> self = shared_from_this();
    const QUuid workspaceID = run->definition.workspaceID;
    // The apply's checkpoint only comes back to the main actor; it never stops a preparation.
    const MainExecutor mainActor = mainActor_;
    const WorkspaceCheckpoint checkpoint = [mainActor]() -> Task<void> {
        auto nothing = [] {};
        co_await mainActor.run(nothing);
    };

    // Applications open their new windows on the desktop in view, as a raised window takes the
    // person to its own: a launch for the Scene goes where the Scene is.
    const WorkspaceCheckpoint beforeLaunch = showingSceneSpaceOnce(run->target);
    TaskGroup<MemberPreparationEvent> group(mainActor_.executor());
    for (const auto& [bundleIdentifier, members] : membersByApplication(run->definition)) {
        std::vector<WorkspaceWindowID> preferred;
        for (const WorkspaceMemberDefinition& member : members) {
            if (std::optional<WorkspaceWindowID> window = rememberedWindow(workspaceID, member)) {
                preferred.push_back(std::move(*window));
            }
        }
        auto child = [](std::shared_ptr<WorkspaceCoordinator> coordinator, std::vector<WorkspaceMemberDefinition> members,
                        std::vector<WorkspaceWindowID> preferred, std::shared_ptr<WorkspaceApplyPresenting> presentation,
                        WorkspaceCheckpoint checkpoint, WorkspaceCheckpoint beforeLaunch) -> Task<MemberPreparationEvent> {
            MemberPreparationEvent event{members, {}, nullptr};
            try {
                event.prepared = co_await coordinator->awaitWindowsAfterReopenOnMainActor(
                    members.front(), members, std::move(preferred), presentation, std::move(checkpoint),
                    std::move(beforeLaunch));
            } catch (...) {
                event.error = std::current_exception();
            }
            // The panes show what was decided now: the events are handled in turn, and one
            // before may wait long on the person (a chooser).
            const bool failed = event.error && !isCancellation(event.error);
            if (failed || (!event.error && !event.prepared.windows)) {
                for (const WorkspaceMemberDefinition& member : members)
                    presentation->setState(failed ? WorkspaceApplyPaneState::failed : WorkspaceApplyPaneState::unconfirmed,
                                           member.layoutLeafID);
            }
            co_return event;
        };
        group.spawn(child(self, members, std::move(preferred), run->presentation, checkpoint, beforeLaunch));
    }
    while (std::optional<MemberPreparationEvent> event = co_await group.next()) {
        // Once the apply is cancelled the other children end at once; what they bring is dropped.
        const bool cancelled = co_await isCancelled();
        if (!cancelled)
            co_await handleMemberPreparation(*run, std::move(*event));
    }
}

WorkspaceCheckpoint WorkspaceCoordinator::showingSceneSpaceOnce(WorkspaceSceneTarget target)
{
    // Once per apply: a desktop the person went to after the first launch is not taken from
    // them by the next.
    auto shown = std::make_shared<std::optional<Gate>>();
    return [locationChecking = locationChecking_, target = std::move(target), shown] {
        return showSceneSpaceOnce(locationChecking, target, shown);
    };
}

Task<void> WorkspaceCoordinator::handleMemberPreparation(WorkspaceApplyRun& run, MemberPreparationEvent event)
{
    if (event.error) {
        const QString detail = memberErrorText(event.error);
        logNotice(lcWorkspaceApply(), "prepare failed detail=%1", errorLogText(event.error));
        const bool permission = requiresAccessibilityPermission(event.error);
        run.accessibilityNotAllowed = run.accessibilityNotAllowed || permission;
        // A launch left unanswered, or an application not installed, is said in its own words.
        const std::optional<QString> whole = wholeLaunchLine(event.error);
        for (const WorkspaceMemberDefinition& member : event.members) {
            addMemberLine(run, member.memberID,
                          whole ? *whole
                                : L10n::text(L10n::message(
                                      applicationDisplayName(member.applicationBundleIdentifier).title, "：", detail)),
                          permission);
            run.presentation->setState(WorkspaceApplyPaneState::failed, member.layoutLeafID);
        }
        co_return;
    }
    if (!event.prepared.windows) {
        const QString reason = event.prepared.unavailableReason.value_or(
            L10n::text(L10n::Message(QStringLiteral("精确窗口读取未完成"))));
        run.unconfirmedCount += static_cast<int>(event.members.size());
        run.accessibilityNotAllowed = run.accessibilityNotAllowed || event.prepared.accessibilityNotAllowed;
        for (const WorkspaceMemberDefinition& member : event.members) {
            run.presentation->setState(WorkspaceApplyPaneState::unconfirmed, member.layoutLeafID);
            if (event.prepared.reopened)
                run.lateWindows.push_back({{member}, run.failures.size()});
            const QString title = applicationDisplayName(member.applicationBundleIdentifier).title;
            addMemberLine(run, member.memberID,
                          event.prepared.windowLate ? lateWindowLine(title) : unconfirmedLine(title, reason),
                          event.prepared.accessibilityNotAllowed);
        }
        co_return;
    }
    for (const WorkspaceMemberDefinition& member : event.members) {
        co_await prepareMember(run, member, event.members, *event.prepared.windows);
    }
}

Task<void> WorkspaceCoordinator::prepareMember(WorkspaceApplyRun& run, const WorkspaceMemberDefinition& member,
                                               std::vector<WorkspaceMemberDefinition> members,
                                               std::vector<WorkspaceWindow> windows)
{
    const QUuid workspaceID = run.definition.workspaceID;
    WorkspaceWindowIDSet excluded = run.claimedWindowIDs;
    for (const WorkspaceMemberDefinition& other : members) {
        if (other.memberID != member.memberID) {
            if (std::optional<WorkspaceWindowID> window = rememberedWindow(workspaceID, other)) {
                excluded.insert(std::move(*window));
            }
        }
    }
    const WorkspaceWindowSelection selection = WorkspaceWindowSelection::select(
        member.applicationBundleIdentifier, member.windowMatch, rememberedWindow(workspaceID, member), windows, excluded);

    if (const WorkspaceWindowID* selected = selection.selectedWindow()) {
        assignWindow(run, member, *selected, windows, !member.windowMatch);
        co_return;
    }
    if (std::holds_alternative<WorkspaceWindowSelection::Choose>(selection.cases())) {
        run.presentation->setState(WorkspaceApplyPaneState::choosing, member.layoutLeafID);
        std::vector<WorkspaceWindow> candidates;
        std::copy_if(windows.begin(), windows.end(), std::back_inserter(candidates),
                     [&](const WorkspaceWindow& window) { return excluded.count(window.id) == 0; });
        WorkspaceWindowTexts places = chooserLocationLabels(candidates);
        const std::optional<WorkspaceWindowID> chosen =
            co_await chooser_->chooseWindow(applicationDisplayName(member.applicationBundleIdentifier),
                                            std::move(candidates), run.chooserParentWindow, WorkspaceWindowTexts(),
                                            std::move(places));
        if (!chosen) {
            // Left out on the person's word: the result says so, and how to bring it in.
            ++run.pendingCount;
            addMemberLine(run, member.memberID,
                          L10n::text(L10n::message(applicationDisplayName(member.applicationBundleIdentifier).title,
                                                   "：没有为它选择窗口，所以没有排列；再次应用此 Scene 并选择它的一个窗口即可。")),
                          false);
            run.presentation->setState(WorkspaceApplyPaneState::pending, member.layoutLeafID);
            co_return;
        }
        // A window the user chose replaces the member's hints.
        if (const WorkspaceWindow* window = windowWithID(windows, *chosen)) {
            run.windowMatches[member.memberID] = window->windowMatch;
        } else {
            run.windowMatches.erase(member.memberID);
        }
        assignWindow(run, member, *chosen, windows, !member.windowMatch);
        co_return;
    }
    const std::optional<QString> doubt =
        co_await locationChecking_->discoverBackgroundDesktopWindows(member.applicationBundleIdentifier, windows);
    if (doubt) {
        ++run.unconfirmedCount;
        addMemberLine(run, member.memberID,
                      unconfirmedLine(applicationDisplayName(member.applicationBundleIdentifier).title, *doubt), false);
        run.presentation->setState(WorkspaceApplyPaneState::unconfirmed, member.layoutLeafID);
    } else {
        ++run.pendingCount;
        run.presentation->setState(WorkspaceApplyPaneState::pending, member.layoutLeafID);
    }
}

void WorkspaceCoordinator::assignWindow(WorkspaceApplyRun& run, const WorkspaceMemberDefinition& member,
                                        const WorkspaceWindowID& window, const std::vector<WorkspaceWindow>& windows,
                                        bool recordMatch)
{
    run.claimedWindowIDs.insert(window);
    if (recordMatch) {
        if (const WorkspaceWindow* found = windowWithID(windows, window)) {
            run.windowMatches[member.memberID] = found->windowMatch;
        } else {
            run.windowMatches.erase(member.memberID);
        }
    }
    selectedWindows_[run.definition.workspaceID][member.layoutLeafID] = window;
    run.preparedAssignments.push_back({member, window});
}

} // namespace sorvan
