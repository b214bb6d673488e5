#pragma once

#include "foundation/MainExecutor.h"
#include "foundation/Task.h"
#include "foundation/TaskHandle.h"
#include "system/windows/records/WorkspaceApplication.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace sorvan {

class Clock;

// The operation in progress of one live session: whether one holds the session (`busy`), the
// handles of what runs (the operation started last, a launch, the layout task), the closes
// that take the session over, and the bounded waits a close gives what still runs.
//
// Owns `busy`: it is written here only. An operation reads its ticket (the closes so far) when
// it starts and ends with finish(ticket), so that one ending after a close took the session
// over records nothing and leaves `busy` to the close. Main actor only.
class WorkspaceSessionOperation {
public:
    // How long closing waits for a cancelled operation to end.
    static constexpr std::chrono::seconds operationEndBound{2};

    WorkspaceSessionOperation(MainExecutor main, std::shared_ptr<Clock> clock);

    bool busy() const { return busy_; }
    // From the start of a close until the session is shown again (or the close ends): nothing
    // brings the panels to the front.
    bool closing() const { return closing_; }

    // Operations.

    // An operation begins: the session is busy until it finishes.
    void begin();
    // The task of the operation begun last (attach, detach, re-fit, zoom, pane drop, group): a
    // close cancels one that outlasts its wait.
    void track(TaskHandle<void> task);
    const std::optional<TaskHandle<void>>& operationTask() const { return operationTask_; }
    // The closes so far: what an operation reads as it starts.
    std::uint64_t ticket() const { return closes_; }
    // Whether a close took the session over since `ticket` was read.
    bool closedSince(std::uint64_t ticket) const { return closes_ != ticket; }
    // The end of an operation begun with `ticket`: true when it still owned the session, which
    // is no longer busy; false when a close took it over, which keeps `busy`.
    bool finish(std::uint64_t ticket);
    // An operation's step from its window calls to recording them: the owner's hold, then
    // whether the operation begun with `ticket` still owns the session (a late one is logged).
    Task<bool> stillOwns(std::uint64_t ticket, const char* operation);
    // Awaited by stillOwns: an owner may hold operations there.
    void holdBeforeRecords(std::function<Task<void>()> hold) { beforeRecords_ = std::move(hold); }

    // Launches.

    // A launch of `application` begins: busy, and `spawnLaunch` starts its task from its number.
    void startLaunch(const std::function<TaskHandle<void>(std::uint64_t launch)>& spawnLaunch,
                     std::optional<WorkspaceApplication> application = std::nullopt);
    // The application the launch under way opens; none without a launch.
    const std::optional<WorkspaceApplication>& launchingApplication() const { return launchingApplication_; }
    // A task run as the launch, leaving `busy` as it is.
    void adoptLaunch(TaskHandle<void> task) { launchTask_ = std::move(task); }
    bool launching() const { return launchTask_.has_value(); }
    const std::optional<TaskHandle<void>>& launchTask() const { return launchTask_; }
    // Whether `launch` is still the session's launch task: a cancelled one touches nothing.
    bool isCurrentLaunch(std::uint64_t launch) const { return launchTask_.has_value() && launches_ == launch; }
    // The launch decided: the session is given back.
    void finishLaunch();
    // Cancels the launch and gives the session back; false without one.
    bool cancelLaunch();

    // The layout task.

    // Runs `body` as the layout task, holding `owner` until it ends; the task clears its handle
    // once it ends unless another has taken it meanwhile.
    void startLayoutTask(std::shared_ptr<void> owner, Task<void> body);
    // A task run as the layout task.
    void adoptLayoutTask(TaskHandle<void> task) { layoutTask_ = std::move(task); }
    const std::optional<TaskHandle<void>>& layoutTask() const { return layoutTask_; }
    // Until no layout task runs, one that starts meanwhile included.
    Task<void> awaitLayoutTask();

    // Closing.

    // A close begins: nothing brings the panels to the front from now on.
    void beginClosing() { closing_ = true; }
    // The session is shown again: a close that ended keeps the panels away no longer.
    void shown() { closing_ = false; }
    // Cancels the launch and waits for it to end, not past `deadline` (clock uptime); a launch
    // cancelled here leaves the session as the close finds it.
    Task<void> endLaunch(double deadline);
    // Waits until no operation holds `busy`, for 5 s at the most; an operation still running
    // then is cancelled and given 2 s more to end; neither past `deadline`. A close must end:
    // past that, it goes on and the operation's late end changes nothing.
    Task<void> awaitRunningOperation(double deadline);
    // The close holds the session from here: busy, and every operation begun before ends
    // without recording.
    void takeOver();
    // The close has torn the session down: it is no longer busy, and stays closing until shown.
    void finishClose();
    // The end of a close that read `ticket` before it took over: its hold on `busy` ends (an
    // operation that still holds it keeps it), and so does closing.
    void endClose(std::uint64_t ticket);

private:
    Task<void> runAsLayoutTask(Task<void> body, std::uint64_t number);

    const MainExecutor main_;
    const std::shared_ptr<Clock> clock_;
    bool busy_ = false;
    bool closing_ = false;
    std::optional<TaskHandle<void>> operationTask_;
    std::optional<TaskHandle<void>> launchTask_;
    std::optional<WorkspaceApplication> launchingApplication_;
    std::optional<TaskHandle<void>> layoutTask_;
    std::function<Task<void>()> beforeRecords_;
    std::uint64_t launches_ = 0;     // numbers the launch tasks
    std::uint64_t closes_ = 0;       // numbers the closes, as they take the session over
    std::uint64_t layoutTasks_ = 0;  // numbers the layout tasks and restores
};

} // namespace sorvan
