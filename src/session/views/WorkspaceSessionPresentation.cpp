/*
 * Runs the lifecycle of a session's presentation task and the raising of member windows that such
 * a task performs. Starting, ending and waiting share one task handle, which may be replaced while
 * a coroutine is suspended; the waiting methods therefore work on a copy of it. The raising keeps
 * no state here and reports through its result and the status line.
 */
#include "session/views/WorkspaceSessionPresentation.h"

#include "foundation/CancellationError.h"
#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "model/WorkspaceLayout.h"
#include "session/views/WorkspaceSessionErrorText.h"
#include "session/views/WorkspaceSessionMembers.h"
#include "session/views/WorkspaceSessionPanels.h"
#include "session/views/WorkspaceSessionTasks.h"
#include "system/windows/WorkspaceCheckpoint.h"
#include "system/windows/WorkspaceWindowAccess.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <utility>
#include <vector>

namespace sorvan {

void WorkspaceSessionPresentation::start(const std::function<TaskHandle<void>()>& spawnPresentation)
{
    // The old task is not waited for, so it may still be winding down when the new one starts.
    if (task_)
        task_->cancel();
    task_ = spawnPresentation();
    // An end() still waiting for the replaced task will no longer clear this flag, so it is
    // cleared here.
    ending_ = false;
}

void WorkspaceSessionPresentation::adopt(std::optional<TaskHandle<void>> task)
{
    // With no task, isEnding() is false whatever the flag holds.
    task_ = std::move(task);
}

Task<void> WorkspaceSessionPresentation::end()
{
    if (!task_)
        co_return;
    const TaskHandle<void> presenting = *task_;
    presenting.cancel();
    ending_ = true;
    // A cancelled wait leaves too, but never with the focus level held for a presentation
    // that is ending anyway.
    std::exception_ptr cancelled;
    // The exception is kept until the state is tidied, then rethrown below.
    try {
        co_await WorkspaceSessionTasks::waitForEnd(presenting);
    } catch (...) {
        cancelled = std::current_exception();
    }
    // The Scene shown again meanwhile has a presentation of its own, not this wait's to forget.
    if (task_ == presenting) {
        task_.reset();
        ending_ = false;
    }
    if (cancelled)
        std::rethrow_exception(cancelled);
}

Task<void> WorkspaceSessionPresentation::awaitEnd() const
{
    if (!task_)
        co_return;
    // The copy keeps the wait on this task even if start() replaces the member meanwhile.
    const TaskHandle<void> presenting = *task_;
    co_await WorkspaceSessionTasks::waitForEnd(presenting);
}

Task<bool> WorkspaceSessionPresentation::raiseMembers(const WorkspaceLayout& layout, const WorkspaceSessionMembers& members,
                                                     std::shared_ptr<WorkspaceWindowAccess> access,
                                                     WorkspaceSessionPanels& panels, std::optional<QUuid> last)
{
    std::vector<QUuid> panes = layout.root ? layout.root->paneIDs() : std::vector<QUuid>{};
    // The window raised last is the one in front, and its application the frontmost.
    if (last) {
        // Moves one pane to the end and keeps the order of the others: A B C D with B last becomes
        // A C D B. A pane no longer in the layout changes nothing.
        if (const auto at = std::ranges::find(panes, *last); at != panes.end())
            std::rotate(at, std::next(at), panes.end());
    }
    for (const QUuid& pane : panes) {
        const bool cancelled = co_await isCancelled();
        if (cancelled)
            co_return false;
        // Looked up on every turn, since attachments may change during the waits. Skipped panes do
        // not count as failures.
        const auto attached = members.attachments().find(pane);
        if (attached == members.attachments().end() || members.isSuspended(pane) || !access)
            continue;
        // Copied: the pane may let its window go while the raise waits.
        const WorkspaceWindowID id = attached->second.id;
        std::exception_ptr failure;
        try {
            co_await access->raise(id, emptyCheckpoint());
        } catch (const CancellationError&) {
            co_return false;
        } catch (...) {
            failure = std::current_exception();
        }
        // One failed window does not stop the rest, and the result can still be true; with several
        // failures the status line shows the latest.
        if (failure) {
            sorvan::logError(lcWorkspaceSession(), "presentation: raise failed pane=%1 app=%2 pid=%3 token=%4: %5",
                             pane.toString(QUuid::WithoutBraces), id.application.rawValue, id.pid, id.windowID,
                             WorkspaceSessionErrorText::logged(failure));
            panels.setStatus(WorkspaceSessionErrorText::notBroughtToFront(id.application.title), true);
        }
    }
    // Catches a cancellation that arrived during the last raise, or when there were no panes to
    // check.
    const bool cancelled = co_await isCancelled();
    co_return !cancelled;
}

} // namespace sorvan
