/*
 * Turns changes of the desktop into notifications by comparing a reduced reading taken before with
 * one taken after. The constructor takes the first reading as a baseline and registers a change
 * callback. Each callback swaps its new reading into the shared state under the mutex, works out
 * the posts from the two readings, and queues them on the main executor of the centre concerned.
 */
#include "platform/sim/SimWorkspaceNotifications.h"

#include "platform/ApplicationNotifications.h"
#include "platform/NotificationCenter.h"
#include "platform/WorkspaceNotifications.h"
#include "platform/sim/SimDesktop.h"

#include <asio/post.hpp>

namespace sorvan::sim {

using platform::WorkspaceNotifications;

SimWorkspaceNotifications::SimWorkspaceNotifications(std::shared_ptr<SimDesktop> desktop,
                                                     std::shared_ptr<platform::NotificationCenter> workspaceCenter,
                                                     std::shared_ptr<platform::NotificationCenter> defaultCenter)
{
    auto state = std::make_shared<State>();
    // Only what the posts compare is read, not a snapshot of the whole desktop.
    const auto read = [](const SimDesktopState& model) { return observe(model.desktop); };
    // The baseline is read before observing starts. Against an empty one, the first change would
    // announce every running application as launched.
    state->observed = desktop->look(read);
    // Held weakly so that the callback does not keep the desktop alive; once the desktop is gone,
    // the callback returns without posting.
    std::weak_ptr<SimDesktop> weakDesktop = desktop;
    // The callback captures the shared state and not this object, so it touches no member.
    changes_ = desktop->observeChanges([state, weakDesktop, workspaceCenter, defaultCenter, read] {
        const auto desktop = weakDesktop.lock();
        if (!desktop)
            return;
        // Read before the mutex is taken, so the desktop is never called with it held.
        Observed now = desktop->look(read);
        Observed before;
        {
            const std::lock_guard lock(state->mutex);
            // Ends here for changes the posts do not cover, such as a window that only moved.
            if (now == state->observed)
                return;
            // The new reading is moved into the state, which leaves the local one unspecified, so
            // it is copied back for the comparisons made after the lock is released.
            before = std::exchange(state->observed, std::move(now));
            now = state->observed;
        }
        // Delivered on a later turn of the main executor, never inside the change: as the system
        // delivers what another process did, and so that no observer runs while the desktop
        // still calls its own observers (an observer that changes the desktop would otherwise
        // nest the two in the opposite order).
        std::vector<QString> posts = workspacePosts(before, now);
        if (!posts.empty()) {
            // One task posts the whole list, which keeps its order, and its captured pointer keeps
            // the centre alive until it runs.
            asio::post(workspaceCenter->mainExecutor(), [workspaceCenter, posts = std::move(posts)] {
                for (const QString& name : posts)
                    workspaceCenter->post(name);
            });
        }
        if (defaultCenter && before.screens != now.screens) {
            asio::post(defaultCenter->mainExecutor(), [defaultCenter] {
                defaultCenter->post(platform::ApplicationNotifications::didChangeScreenParameters);
            });
        }
        if (defaultCenter && before.accessibilityTrusted != now.accessibilityTrusted) {
            asio::post(defaultCenter->mainExecutor(), [defaultCenter] {
                defaultCenter->post(platform::ApplicationNotifications::accessibilityTrustDidChange);
            });
        }
    });
}

SimWorkspaceNotifications::~SimWorkspaceNotifications() = default;

SimWorkspaceNotifications::Observed SimWorkspaceNotifications::observe(const SimDesktopSetup& snapshot)
{
    Observed observed;
    for (const SimDisplay& display : snapshot.displays) {
        // Both maps are keyed by display, so adding or removing a display changes the two of them
        // and leads to an active-Space post as well as a screen-parameters post.
        observed.currentSpaces[display.id] = display.currentSpace;
        observed.screens[display.id] = {display.frame, display.visibleFrame, display.backingScaleFactor};
    }
    for (const SimProcess& process : snapshot.processes)
        observed.processes[process.pid] = ProcessState{process.hidden, process.terminated};
    observed.frontmostPID = snapshot.frontmostPID;
    observed.accessibilityTrusted = snapshot.accessibilityTrusted;
    return observed;
}

// The order is the Space change, then launches, quits and hides by ascending pid, then processes
// that vanished from the list, and activation last.
std::vector<QString> SimWorkspaceNotifications::workspacePosts(const Observed& before, const Observed& after)
{
    std::vector<QString> posts;
    if (before.currentSpaces != after.currentSpaces)
        posts.push_back(WorkspaceNotifications::activeSpaceDidChange);
    for (const auto& [pid, process] : after.processes) {
        const auto earlier = before.processes.find(pid);
        // A pid last seen terminated counts as not running, so its reuse is posted as a launch.
        const bool wasRunning = earlier != before.processes.end() && !earlier->second.terminated;
        if (!process.terminated && !wasRunning) {
            posts.push_back(WorkspaceNotifications::didLaunchApplication);
            // A process that starts out hidden posts its launch only, with no hide.
            continue;
        }
        if (process.terminated) {
            if (wasRunning)
                posts.push_back(WorkspaceNotifications::didTerminateApplication);
            continue;
        }
        // The earlier entry exists here: a running process without one was handled as a launch
        // above.
        if (process.hidden != earlier->second.hidden)
            posts.push_back(process.hidden ? WorkspaceNotifications::didHideApplication
                                           : WorkspaceNotifications::didUnhideApplication);
    }
    for (const auto& [pid, process] : before.processes) {
        // Skips processes already marked terminated, whose quit was posted when the mark appeared,
        // so removing them from the list later does not post it twice.
        if (!process.terminated && !after.processes.contains(pid))
            posts.push_back(WorkspaceNotifications::didTerminateApplication);
    }
    // Pid 0 stands for no frontmost application: going from 500 to 0 posts nothing, going from 0
    // to 500 posts one activation.
    if (after.frontmostPID != 0 && after.frontmostPID != before.frontmostPID)
        posts.push_back(WorkspaceNotifications::didActivateApplication);
    return posts;
}

} // namespace sorvan::sim
