#include "session/views/WorkspaceSessionOperation.h"

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "foundation/PollUntil.h"
#include "session/views/WorkspaceSessionTasks.h"

#include <exception>

namespace sorvan {

namespace {

using namespace std::chrono_literals;
using WorkspaceSessionTasks::milliseconds;
using WorkspaceSessionTasks::waitForEnd;
using WorkspaceSessionTasks::within;

// How often closing looks whether a running operation has let the session go, and how long
// it waits at the most: a quit must not hang behind an operation that never ends.
constexpr auto idlePollInterval = 50ms;
constexpr int idlePollLimit = 100;

} // namespace

WorkspaceSessionOperation::WorkspaceSessionOperation(MainExecutor main, std::shared_ptr<Clock> clock)
    : main_(std::move(main))
    , clock_(std::move(clock))
{
}

void WorkspaceSessionOperation::begin()
{
    busy_ = true;
}

void WorkspaceSessionOperation::track(TaskHandle<void> task)
{
    operationTask_ = std::move(task);
}

bool WorkspaceSessionOperation::finish(std::uint64_t ticket)
{
    if (closedSince(ticket))
        return false;
    busy_ = false;
    return true;
}

Task<bool> WorkspaceSessionOperation::stillOwns(std::uint64_t ticket, const char* operation)
{
    if (beforeRecords_) {
        const auto hold = beforeRecords_;
        co_await hold();
    }
    if (!closedSince(ticket))
        co_return true;
    // The close went on without this operation and put the windows back itself.
    logInfo(lcWorkspaceSession(), "%1 ended after the close", operation);
    co_return false;
}

void WorkspaceSessionOperation::startLaunch(const std::function<TaskHandle<void>(std::uint64_t launch)>& spawnLaunch,
                                            std::optional<WorkspaceApplication> application)
{
    busy_ = true;
    launchingApplication_ = std::move(application);
    const std::uint64_t launch = ++launches_;
    launchTask_ = spawnLaunch(launch);
}

void WorkspaceSessionOperation::finishLaunch()
{
    busy_ = false;
    launchTask_.reset();
    launchingApplication_.reset();
}

bool WorkspaceSessionOperation::cancelLaunch()
{
    if (!launchTask_)
        return false;
    const TaskHandle<void> launching = *launchTask_;
    launchTask_.reset();
    launchingApplication_.reset();
    launching.cancel();
    busy_ = false;
    return true;
}

void WorkspaceSessionOperation::startLayoutTask(std::shared_ptr<void> owner, Task<void> body)
{
    const std::uint64_t number = ++layoutTasks_;
    layoutTask_ = spawn(main_.executor(),
                        WorkspaceSessionTasks::keepingAlive(std::move(owner), runAsLayoutTask(std::move(body), number)));
}

Task<void> WorkspaceSessionOperation::runAsLayoutTask(Task<void> body, std::uint64_t number)
{
    // Never inside the starter, which is about to set the field this task clears.
    co_await yieldNow();
    std::exception_ptr failure;
    try {
        co_await std::move(body);
    } catch (...) {
        failure = std::current_exception();
    }
    // A restore started meanwhile holds the field now: its handle is not this task's to clear.
    if (layoutTasks_ == number)
        layoutTask_.reset();
    if (failure)
        std::rethrow_exception(failure);
}

Task<void> WorkspaceSessionOperation::awaitLayoutTask()
{
    while (layoutTask_ && !layoutTask_->isFinished()) {
        const TaskHandle<void> laying = *layoutTask_;
        co_await waitForEnd(laying);
    }
}

Task<void> WorkspaceSessionOperation::endLaunch(double deadline)
{
    if (!launchTask_)
        co_return;
    Clock& clock = *clock_;
    const TaskHandle<void> launch = *launchTask_;
    const std::uint64_t number = launches_;
    launch.cancel();
    const auto bound = within(clock, operationEndBound, deadline);
    const bool ended = co_await waitForEnd(launch, clock, bound);
    if (!ended)
        sorvan::logError(lcWorkspaceSession(), "close: the launch did not end %1 ms after its cancel; closing goes on",
                         milliseconds(bound));
    // A cancelled launch leaves its clean-up to whoever cancelled it, as Escape does; one
    // that ended on its own has cleared its handle and handed `busy` on.
    if (isCurrentLaunch(number)) {
        launchTask_.reset();
        launchingApplication_.reset();
        busy_ = false;
    }
}

Task<void> WorkspaceSessionOperation::awaitRunningOperation(double deadline)
{
    // A running attach or detach finishes first, so that no window is put back under it.
    if (!busy_)
        co_return;
    Clock& clock = *clock_;
    const double start = clock.uptime();
    const auto reads = static_cast<int>(within(clock, idlePollInterval * idlePollLimit, deadline) / idlePollInterval);
    auto idleNow = [this] { return !busy_; };
    const bool idle = co_await pollUntil(clock, idlePollInterval, reads, std::move(idleNow));
    if (idle)
        co_return;
    if (operationTask_ && !operationTask_->isFinished()) {
        const TaskHandle<void> operation = *operationTask_;
        operation.cancel();
        const bool ended = co_await waitForEnd(operation, clock, within(clock, operationEndBound, deadline));
        if (ended && !busy_)
            co_return;
    }
    sorvan::logError(lcWorkspaceSession(), "close: an operation still runs after %1 ms; closing goes on",
                     static_cast<qint64>((clock.uptime() - start) * 1000));
}

void WorkspaceSessionOperation::takeOver()
{
    ++closes_;
    busy_ = true;
}

void WorkspaceSessionOperation::finishClose()
{
    busy_ = false;
}

void WorkspaceSessionOperation::endClose(std::uint64_t ticket)
{
    // An operation that still holds `busy` keeps it; the close's own hold ends here.
    if (closedSince(ticket))
        busy_ = false;
    closing_ = false;
}

} // namespace sorvan
