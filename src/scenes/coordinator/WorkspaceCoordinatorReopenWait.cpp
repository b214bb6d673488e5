// WorkspaceCoordinator: bringing a member application back and waiting for its window.

#include "scenes/coordinator/WorkspaceCoordinator.h"

#include "foundation/Log.h"
#include "foundation/TaskGroup.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "scenes/coordinator/WorkspaceLaunchUnansweredError.h"
#include "system/windows/selection/WorkspaceWindowSelection.h"


#include <algorithm>
#include <chrono>
#include <utility>

namespace sorvan {

namespace {

// The longest wait for a launched application's window, and the longest pause between reads.
constexpr double reopenDeadlineSeconds = 1.0;
// With a bound of 1.0 and a pause of 0.1 there are about ten pauses at most, fewer when the reads
// themselves take time.
constexpr double reopenPollSeconds = 0.1;

// One launch serves every member of the application, so their panes change state together.
void setPanes(WorkspaceApplyPresenting& presentation, const std::vector<WorkspaceMemberDefinition>& members,
              WorkspaceApplyPaneState state)
{
    for (const WorkspaceMemberDefinition& member : members) {
        presentation.setState(state, member.layoutLeafID);
    }
}

} // namespace

// Asked before the launch, to decide whether one is needed, and after each later read, to decide
// whether the wait is over. Callers pass an unread list as an empty one, which therefore counts as
// needing a reopen.
bool WorkspaceCoordinator::needsReopen(const std::vector<WorkspaceWindow>& windows,
                                       const std::vector<WorkspaceWindowID>& preferredWindowIDs,
                                       const std::vector<WorkspaceMemberDefinition>& members)
{
    if (windows.empty()) {
        return true;
    }
    // One preferred window that is merely ordered out is enough, even when the application has
    // other windows open: with w1 remembered and ordered out and w2 in view, the answer is still
    // true.
    const bool preferredOrderedOut = std::any_of(windows.begin(), windows.end(), [&](const WorkspaceWindow& window) {
        return std::find(preferredWindowIDs.begin(), preferredWindowIDs.end(), window.id) != preferredWindowIDs.end()
            && window.isOrderedOutOnly();
    });
    return preferredOrderedOut
        || std::any_of(members.begin(), members.end(), [&](const WorkspaceMemberDefinition& member) {
               return matchedWindowIsOrderedOutOnly(member, windows);
           });
}

// Selects by the member's saved hints alone, with no remembered window and no exclusions, because
// `needsReopen` has already looked at the remembered ones.
bool WorkspaceCoordinator::matchedWindowIsOrderedOutOnly(const WorkspaceMemberDefinition& member,
                                                         const std::vector<WorkspaceWindow>& windows)
{
    const WorkspaceWindowSelection selection = WorkspaceWindowSelection::select(
        member.applicationBundleIdentifier, member.windowMatch, std::nullopt, windows, WorkspaceWindowIDSet());
    const WorkspaceWindowID* selected = selection.selectedWindow();
    // No match, or several to choose from, is no reason to reopen by itself.
    if (!selected) {
        return false;
    }
    const auto it = std::find_if(windows.begin(), windows.end(),
                                 [&](const WorkspaceWindow& window) { return window.id == *selected; });
    return it != windows.end() && it->isOrderedOutOnly();
}

// A member missing from the definition, or one with no saved match, also counts as different. Only
// an equal saved match gives false.
bool WorkspaceCoordinator::windowMatchDiffers(const QUuid& memberID, const WorkspaceWindowMatch& match,
                                              const WorkspaceDefinition& definition)
{
    const auto it = std::find_if(definition.members.begin(), definition.members.end(),
                                 [&](const WorkspaceMemberDefinition& member) { return member.memberID == memberID; });
    return it == definition.members.end() || !it->windowMatch || !(*it->windowMatch == match);
}

// Returns once the launch has been answered, which does not yet mean that a window exists. The
// caller waits for that separately.
Task<void> WorkspaceCoordinator::launchWithinLimit(WorkspaceMemberDefinition member, WorkspaceApplication application)
{
    // The launch and its limit race; the first to end decides. Both children own what they use,
    // since the loser is cancelled without being waited for.
    auto launch = [](std::shared_ptr<const WorkspaceApplicationLaunching> launcher,
                     ReopenDescriptor descriptor) -> Task<bool> {
        co_await launcher->launchApplication(std::move(descriptor));
        co_return true;
    };
    // Sleeps on the coordinator's own clock, so the limit follows the same time source as the
    // other waits.
    auto limit = [](std::shared_ptr<Clock> clock) -> Task<bool> {
        co_await clock->sleep(launchAnswerLimit);
        co_return false;
    };
    TaskGroup<bool> race(mainActor_.executor());
    race.spawn(launch(applicationLauncher_, member.reopenDescriptor));
    race.spawn(limit(clock_));
    const std::optional<bool> answered = co_await race.next();
    // Ends whichever child is still running: the sleep after an answered launch, or the launch
    // once the limit has passed.
    race.cancelAll();
    // True comes only from the launch and false only from the limit. A race that yields nothing is
    // treated as unanswered too.
    if (!answered || !*answered) {
        logError(lcWorkspaceApply(), "launch unanswered app=%1 limit=%2", member.applicationBundleIdentifier,
                 QString::number(launchAnswerLimit.count()) + QStringLiteral(" seconds"));
        throw WorkspaceLaunchUnansweredError(application.title);
    }
}

// The entry for callers that are not on the main actor. It passes no `beforeLaunch`, unlike the
// apply, which calls the method below directly.
Task<PreparedWindows> WorkspaceCoordinator::awaitWindowsAfterReopen(WorkspaceMemberDefinition member,
                                                                    std::vector<WorkspaceMemberDefinition> members,
                                                                    std::vector<WorkspaceWindowID> preferredWindowIDs,
                                                                    std::shared_ptr<WorkspaceApplyPresenting> presentation,
                                                                    WorkspaceCheckpoint checkpoint)
{
    auto body = [self = shared_from_this(), member = std::move(member), members = std::move(members),
                 preferredWindowIDs = std::move(preferredWindowIDs), presentation = std::move(presentation),
                 checkpoint = std::move(checkpoint)]() mutable {
        return self->awaitWindowsAfterReopenOnMainActor(std::move(member), std::move(members),
                                                        std::move(preferredWindowIDs), std::move(presentation),
                                                        std::move(checkpoint));
    };
    return mainActor_.run(std::move(body));
}

// Reads the windows first and launches only if that read leaves something to reopen. Then it polls
// until the windows are usable, a read fails in a way a launch cannot mend, or the bound runs out.
// An unread or late window comes back as a result without a list, while a failed launch or a
// cancellation is thrown.
Task<PreparedWindows>
WorkspaceCoordinator::awaitWindowsAfterReopenOnMainActor(WorkspaceMemberDefinition member,
                                                         std::vector<WorkspaceMemberDefinition> members,
                                                         std::vector<WorkspaceWindowID> preferredWindowIDs,
                                                         std::shared_ptr<WorkspaceApplyPresenting> presentation,
                                                         WorkspaceCheckpoint checkpoint,
                                                         WorkspaceCheckpoint beforeLaunch)
{
    const std::shared_ptr<WorkspaceCoordinator> self = shared_from_this();
    const WorkspaceApplication application = applicationDisplayName(member.applicationBundleIdentifier);
    const double start = clock_->uptime();
    // Called on both the normal and the throwing way out, so the time is logged for failed
    // preparations as well.
    const auto logPrepare = [&] {
        const QString duration = QString::number(clock_->uptime() - start, 'g', 9) + QStringLiteral(" seconds");
        logInfo(lcWorkspaceApply(), "prepare app=%1 duration=%2", member.applicationBundleIdentifier, duration);
    };
    const auto noWindows = std::vector<WorkspaceWindow>();

    PreparedWindows result;
    try {
        co_await checkpoint();
        const PreparedWindows first = co_await prepareApplicationOnMainActor(application, preferredWindowIDs, false);
        // Two cases need no launch: a read that failed without asking for a reopen, and a list
        // that is already usable. A missing list with `reopenRequired` set becomes an empty one,
        // for which `needsReopen` is true, and so leads to the launch.
        if ((!first.windows && !first.reopenRequired)
            || !needsReopen(first.windows.value_or(noWindows), preferredWindowIDs, members)) {
            result = first;
        } else {
            setPanes(*presentation, members, WorkspaceApplyPaneState::launching);
            co_await checkpoint();
            if (beforeLaunch) {
                co_await beforeLaunch();
                // `beforeLaunch` may wait for long, and the apply's checkpoint does not stop on
                // cancellation. Without this check a cancelled apply could still launch the
                // application.
                co_await checkCancellation();
            }
            co_await launchWithinLimit(member, application);
            co_await checkpoint();
            setPanes(*presentation, members, WorkspaceApplyPaneState::searching);
            // Counted from here, after the launch was answered and the checkpoint passed, so a
            // slow launch does not use up the time allowed for its window.
            const double deadline = clock_->uptime() + reopenDeadlineSeconds;
            co_await checkCancellation();

            // Keeps the latest reason a read gave, starting with the one from before the launch. A
            // later read without a reason does not clear it.
            std::optional<QString> reason = first.unavailableReason;
            bool finished = false;
            // Declared outside the loop because the last read is judged again after it.
            PreparedWindows poll;
            while (!finished) {
                co_await checkpoint();
                poll = co_await prepareApplicationOnMainActor(application, preferredWindowIDs, false);
                // Further reads would not help here, so the wait ends at once instead of running
                // to the deadline.
                if (!poll.windows && !poll.reopenRequired) {
                    result = PreparedWindows{std::nullopt, true, poll.unavailableReason, false};
                    // Unread for want of the permission: said once with the others, not as this
                    // member's own reason.
                    result.accessibilityNotAllowed = poll.accessibilityNotAllowed;
                    // Keeps the code after the loop from replacing this result with a late or
                    // successful one.
                    finished = true;
                    break;
                }
                if (poll.unavailableReason) {
                    reason = poll.unavailableReason;
                }
                // Taken after the read, so at least one read happens however long it took.
                const double remaining = deadline - clock_->uptime();
                if (!needsReopen(poll.windows.value_or(noWindows), preferredWindowIDs, members) || remaining <= 0) {
                    break;
                }
                // With 0.5 seconds left the pause is 0.1; with 0.04 left it is 0.04, so the wait
                // does not overrun the deadline by a full pause.
                const std::chrono::duration<double> pause(std::min(remaining, reopenPollSeconds));
                // Rounded up: a remainder under a nanosecond would be a sleep of nothing, and
                // the wait would read on and on with no time passing.
                co_await clock_->sleep(std::chrono::ceil<std::chrono::nanoseconds>(pause));
                // No further read once the deadline has passed: the one before this pause decides.
                if (clock_->uptime() >= deadline) {
                    break;
                }
                co_await checkCancellation();
            }
            if (!finished) {
                // The loop ends in the same way for a usable window and for a spent deadline, so
                // the last read is tested again to tell them apart.
                if (needsReopen(poll.windows.value_or(noWindows), preferredWindowIDs, members)) {
                    // What the reads said is a trace for the log; the person is told what happened.
                    logNotice(lcWorkspaceApply(), "window late app=%1 bound=%2 detail=%3",
                              member.applicationBundleIdentifier, QString::number(reopenDeadlineSeconds) + QStringLiteral(" seconds"),
                              reason.value_or(QStringLiteral("none")));
                    result = PreparedWindows{std::nullopt, true,
                                             L10n::text(L10n::message(application.title, " 已打开，但它的窗口没有及时出现")),
                                             false, true};
                } else {
                    // Reached only when `needsReopen` is false, so the last read did bring a list
                    // and it is not empty.
                    result = PreparedWindows{poll.windows.value_or(noWindows), true, std::nullopt, false};
                }
            }
        }
    } catch (...) {
        logPrepare();
        throw;
    }
    logPrepare();
    co_return result;
}

} // namespace sorvan
