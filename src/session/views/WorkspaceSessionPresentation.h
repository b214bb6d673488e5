#pragma once

#include "foundation/Task.h"
#include "foundation/TaskHandle.h"

#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace sorvan {

class WorkspaceSessionMembers;
class WorkspaceSessionPanels;
class WorkspaceWindowAccess;
struct WorkspaceLayout;

// The presentation of one live session after it came to the front: the task that raises the
// attached windows in pane order and then orders the panel front.
//
// Keeps the rule that a newer presentation replaces the one running, and that whoever ends a
// presentation forgets it only while it is still the session's: the Scene shown again
// meanwhile has a presentation of its own, which nobody cancelled.
class WorkspaceSessionPresentation {
public:
    const std::optional<TaskHandle<void>>& task() const { return task_; }
    // The running presentation is cancelled, then `spawnPresentation` starts the new one.
    void start(const std::function<TaskHandle<void>()>& spawnPresentation);
    // A task run as the presentation, replacing the handle without cancelling anything.
    void adopt(std::optional<TaskHandle<void>> task);
    // Whether the presentation is being torn down for a layout, close or snapshot step.
    bool isEnding() const { return task_ && ending_; }
    // Cancels the presentation and waits for it to end. A cancellation of the waiting task
    // ends the wait too, and never leaves the presentation marked as ending.
    Task<void> end();
    // Until the presentation running now has ended, whatever it ends with.
    Task<void> awaitEnd() const;

    // Raises the windows attached in `members` (suspended ones left) in the pane order of
    // `layout`, `last` after the others; a failure is told in the status line of `panels`.
    // False when cancelled before the end. The session the parts belong to outlives the task.
    static Task<bool> raiseMembers(const WorkspaceLayout& layout, const WorkspaceSessionMembers& members,
                                   std::shared_ptr<WorkspaceWindowAccess> access, WorkspaceSessionPanels& panels,
                                   std::optional<QUuid> last);

    // The pane whose window the person brought forward themselves (its Dock entry): the next
    // presentation that runs to its end raises it last, so that its application stays in front.
    const std::optional<QUuid>& raisedLast() const { return raisedLast_; }
    void setRaisedLast(std::optional<QUuid> pane) { raisedLast_ = pane; }

private:
    std::optional<QUuid> raisedLast_;
    std::optional<TaskHandle<void>> task_;
    bool ending_ = false;
};

} // namespace sorvan
