// WorkspaceMigrationCoordinator: watching the user's viewpoint during a run, and ending a run.

#include "scenes/migration/WorkspaceMigrationCoordinator.h"

#include "foundation/CancellationError.h"
#include "scenes/migration/WorkspaceMigrationFailure.h"

#include <chrono>
#include <utility>

namespace sorvan {

namespace {

// The pause between two checks; the time of the capture itself comes on top.
constexpr std::chrono::milliseconds watchInterval{100};

WorkspaceMigrationFailure viewpointChanged()
{
    return WorkspaceMigrationFailure::make(
        WorkspaceMigrationFailure::Kind::viewpoint,
        L10n::Message(QStringLiteral("观察到桌面或前台应用发生变化，已停止后续步骤；无法判断是用户切换还是应用副作用，未切回原视角。")));
}

} // namespace

// Takes the baseline, then watches in two ways: through the driver's callback and through a task
// that polls. Both record a change in viewpointFailure_. The baseline must be stored before the
// callback is registered, since the handler has nothing to compare with until then.
Task<void> WorkspaceMigrationCoordinator::beginViewpointObservation()
{
    const std::shared_ptr<WorkspaceMigrationCoordinator> self = shared_from_this();
    requireMainActor("WorkspaceMigrationCoordinator::beginViewpointObservation");
    WorkspaceMigrationViewpoint baseline = co_await driver_.captureViewpoint();
    viewpointBaseline_ = std::move(baseline);

    // Copied into the callback and the task, so that a late result of this run can be told from
    // one of the next run.
    const QUuid runID = runID_;
    std::function<void(const WorkspaceMigrationViewpointResult&)> callback =
        [weak = weak_from_this(), runID](const WorkspaceMigrationViewpointResult& result) {
            if (const auto coordinator = weak.lock())
                coordinator->handleViewpointObservation(result, runID);
        };
    stopViewpointObservation_ = driver_.observeViewpoint(std::move(callback));
    // A handle stored before is dropped without cancelling its task: that task ends by itself
    // once it sees another run.
    viewpointTask_ = spawn(mainActor_.executor(), watchViewpoint(weak_from_this(), runID, clock_));
}

void WorkspaceMigrationCoordinator::handleViewpointObservation(const WorkspaceMigrationViewpointResult& result,
                                                               const QUuid& runID)
{
    requireMainActor("WorkspaceMigrationCoordinator::handleViewpointObservation");
    // A callback may still arrive after finishRun or during a later run; its result must not stop
    // that run.
    if (runID != runID_ || !isRunning_.value())
        return;
    if (const auto* error = std::get_if<std::exception_ptr>(&result)) {
        // A failed read stops the run just as a change does, since the viewpoint can no longer be
        // confirmed.
        viewpointFailure_ = *error;
        return;
    }
    const auto& viewpoint = std::get<WorkspaceMigrationViewpoint>(result);
    lastViewpoint_ = viewpoint;
    // The run is not stopped here: its next check throws what is recorded.
    if (viewpointBaseline_ && !viewpoint.isEquivalent(*viewpointBaseline_))
        viewpointFailure_ = std::make_exception_ptr(viewpointChanged());
}

// Captures the viewpoint and returns it only if it is equivalent to the baseline; otherwise it
// throws.
Task<WorkspaceMigrationViewpoint> WorkspaceMigrationCoordinator::checkViewpoint()
{
    const std::shared_ptr<WorkspaceMigrationCoordinator> self = shared_from_this();
    requireMainActor("WorkspaceMigrationCoordinator::checkViewpoint");
    // A recorded failure is rethrown without a new capture. If the user leaves the Space and comes
    // back, the run still stops.
    if (viewpointFailure_)
        std::rethrow_exception(viewpointFailure_);
    // Run ID and baseline are copied before the capture suspends, because a new run could replace
    // both members.
    const QUuid runID = runID_;
    const std::optional<WorkspaceMigrationViewpoint> baseline = viewpointBaseline_;
    WorkspaceMigrationViewpoint captured = co_await driver_.captureViewpoint();
    // The capture suspended: what it saw belongs to a run or task that may be over.
    const bool cancelled = co_await isCancelled();
    if (cancelled || runID != runID_)
        throw CancellationError();
    lastViewpoint_ = captured;
    if (baseline && captured.isEquivalent(*baseline))
        co_return captured;
    // Recorded before it is thrown, so that later checks of the run fail as well. A missing
    // baseline also ends up here.
    viewpointFailure_ = std::make_exception_ptr(viewpointChanged());
    std::rethrow_exception(viewpointFailure_);
}

// Polls until the task is cancelled, the run ends or a check fails. It gets the clock as its own
// argument, so it can sleep without holding the coordinator.
Task<void> WorkspaceMigrationCoordinator::watchViewpoint(std::weak_ptr<WorkspaceMigrationCoordinator> coordinator,
                                                         QUuid runID, std::shared_ptr<Clock> clock)
{
    for (;;) {
        const bool cancelledBefore = co_await isCancelled();
        if (cancelledBefore)
            co_return;
        bool slept = true;
        try {
            co_await clock->sleep(watchInterval);
        } catch (const CancellationError&) {
            slept = false;
        }
        if (!slept)
            co_return;
        // Held only for one check, never across the sleep.
        const std::shared_ptr<WorkspaceMigrationCoordinator> self = coordinator.lock();
        // Ends the task when the coordinator is gone, the run has finished or another run has
        // taken its place.
        if (!self || !self->isRunning_.value() || self->runID_ != runID)
            co_return;
        std::exception_ptr failure;
        try {
            co_await self->checkViewpoint();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure)
            continue;
        const bool cancelled = co_await isCancelled();
        // checkViewpoint throws CancellationError when the run was replaced during its capture.
        // Without this test, that error would be stored as the failure of the new run.
        if (!cancelled && self->runID_ == runID)
            self->viewpointFailure_ = failure;
        // One failure is enough: it stays recorded, and checkViewpoint would only throw it again.
        co_return;
    }
}

// Ends the run whether it succeeded or failed. Each handle is exchanged for an empty value before
// use, so a repeated call does not cancel, stop or release twice.
void WorkspaceMigrationCoordinator::finishRun()
{
    requireMainActor("WorkspaceMigrationCoordinator::finishRun");
    if (const std::optional<TaskHandle<void>> task = std::exchange(viewpointTask_, std::nullopt))
        task->cancel();
    if (const std::function<void()> stop = std::exchange(stopViewpointObservation_, nullptr))
        stop();
    isRunning_.set(false);
    currentMemberID_.set(std::nullopt);
    // Released last, after the watching has stopped and isRunning_ is false. The phase must
    // already be final here, because it decides the arranged argument.
    if (const std::optional<QUuid> acquired = std::exchange(acquiredWorkspaceID_, std::nullopt))
        driver_.release(*acquired, phase_.value() == WorkspaceMigrationPhase::completed);
}

} // namespace sorvan
