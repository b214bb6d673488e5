// Watching the user's viewpoint during a run, and ending a run.

#include "MigrationTest.h"

#include "foundation/CancellationError.h"
#include "model/WorkspaceLifecycleError.h"
#include "scenes/migration/WorkspaceMigrationFailure.h"

#include <chrono>

namespace sorvan::test {
namespace {

using std::chrono::milliseconds;

const WorkspaceMigrationFailure viewpointChanged(
    WorkspaceMigrationFailure::Kind::viewpoint,
    QStringLiteral("观察到桌面或前台应用发生变化，已停止后续步骤；无法判断是用户切换还是应用副作用，未切回原视角。"));

// What the recorded viewpoint failure is, as the error it holds.
template <class E>
std::optional<E> recorded(const std::exception_ptr& failure)
{
    // std::rethrow_exception must not be given a null pointer, so "no failure" is answered first.
    if (!failure)
        return std::nullopt;
    // Rethrowing is how the type of a held exception is found out. An error of another type also
    // gives an empty optional, so a comparison with an expected error fails instead of the test
    // ending in an exception.
    try {
        std::rethrow_exception(failure);
    } catch (const E& error) {
        return error;
    } catch (...) {
    }
    return std::nullopt;
}

// Saves a Scene but begins no run, because the tests differ in whether they want a baseline, an
// acquired Scene or neither.
class ViewpointWatch : public MigrationTest {
protected:
    void SetUp() override
    {
        MigrationTest::SetUp();
        scene_ = saveScene(1);
    }

    WorkspaceDefinition scene_;
};

TEST_F(ViewpointWatch, ACallbackRecordsWhatItSeesAndTheNextCheckStopsTheRun)
{
    beginRunWithBaseline(scene_.workspaceID);
    WorkspaceMigrationViewpoint later = viewpoint();
    // A later time alone is no change of viewpoint: it is stored as the last one seen and no
    // failure is recorded.
    later.observedAt = later.observedAt.addSecs(30);
    world->deliver(later);
    EXPECT_EQ(coordinator->lastViewpoint(), later);
    EXPECT_FALSE(coordinator->viewpointFailure());

    // Display B now shows Space 2 instead of 3. The callback stores this viewpoint as well, next
    // to the failure.
    world->deliver(otherSpaceShown());
    EXPECT_EQ(coordinator->lastViewpoint(), otherSpaceShown());
    EXPECT_EQ(recorded<WorkspaceMigrationFailure>(coordinator->viewpointFailure()), viewpointChanged);
    EXPECT_TRUE(coordinator->isRunning().value()) << "the callback does not stop the run itself";

    // Even after the user switched back, the recorded change stands, without a new capture.
    const int captures = world->count(QStringLiteral("capture"));
    EXPECT_EQ(failureOf<WorkspaceMigrationFailure>(coordinator->checkViewpoint()), viewpointChanged);
    EXPECT_EQ(world->count(QStringLiteral("capture")), captures);
}

// An error delivered in place of a viewpoint is kept with its own type.
TEST_F(ViewpointWatch, ACallbackReadErrorBecomesTheViewpointFailure)
{
    beginRunWithBaseline(scene_.workspaceID);
    world->deliver(std::make_exception_ptr(WorkspaceLifecycleError::unavailable(QStringLiteral("read"))));
    EXPECT_EQ(recorded<WorkspaceLifecycleError>(coordinator->viewpointFailure()),
              WorkspaceLifecycleError::unavailable(QStringLiteral("read")));
    // Nothing was seen. The baseline does not count as a last viewpoint either.
    EXPECT_EQ(coordinator->lastViewpoint(), std::nullopt);
}

TEST_F(ViewpointWatch, CallbacksOfAnEndedOrEarlierRunChangeNothing)
{
    beginRunWithBaseline(scene_.workspaceID);
    // Kept from while the run was going, so that the test can hand in observations under this ID
    // after the run is over.
    const QUuid firstRun = coordinator->runID();
    coordinator->finishRun();
    coordinator->handleViewpointObservation(otherSpaceShown(), firstRun);
    EXPECT_FALSE(coordinator->viewpointFailure()) << "the run ended";
    EXPECT_EQ(coordinator->lastViewpoint(), std::nullopt);

    // Now a run is going again, so the late observation can be turned away only for its run ID,
    // not because nothing is running.
    beginRunWithBaseline(scene_.workspaceID);
    coordinator->handleViewpointObservation(otherSpaceShown(), firstRun);
    EXPECT_FALSE(coordinator->viewpointFailure()) << "another run";
    EXPECT_EQ(coordinator->lastViewpoint(), std::nullopt);
}

TEST_F(ViewpointWatch, WithoutABaselineACallbackOnlyStoresWhileACheckFails)
{
    // beginRun alone takes no baseline; that is the work of beginViewpointObservation.
    coordinator->beginRun(scene_.workspaceID, targetPlace());
    coordinator->handleViewpointObservation(viewpoint(), coordinator->runID());
    EXPECT_EQ(coordinator->lastViewpoint(), viewpoint());
    EXPECT_FALSE(coordinator->viewpointFailure());

    // The world still shows the fixture's viewpoint, so the check fails for want of a baseline and
    // not because something changed. Unlike the callback, it records the failure.
    EXPECT_EQ(failureOf<WorkspaceMigrationFailure>(coordinator->checkViewpoint()), viewpointChanged);
    EXPECT_EQ(recorded<WorkspaceMigrationFailure>(coordinator->viewpointFailure()), viewpointChanged);
}

TEST_F(ViewpointWatch, ACheckPassesWithAnEquivalentViewpointAndKeepsIt)
{
    beginRunWithBaseline(scene_.workspaceID);
    // The order of the displays and the time of observation do not count when a viewpoint is
    // compared with the baseline.
    std::swap(world->viewpoint.displays.front(), world->viewpoint.displays.back());
    world->viewpoint.observedAt = world->viewpoint.observedAt.addSecs(5);

    // The check returns the new capture, with its new order and time, rather than the baseline.
    EXPECT_EQ(run(coordinator->checkViewpoint()), world->viewpoint);
    EXPECT_EQ(coordinator->lastViewpoint(), world->viewpoint);
    EXPECT_FALSE(coordinator->viewpointFailure());
}

TEST_F(ViewpointWatch, ACaptureThatReturnsAfterANewRunBeganIsACancellationAndRecordsNothing)
{
    beginRunWithBaseline(scene_.workspaceID);
    // Holds the next capture until the gate opens. It is set after the baseline, whose own capture
    // would otherwise wait here and make run() throw.
    world->captureGate.emplace();
    // A changed viewpoint, so that a check that wrongly recorded its late result would leave a
    // visible failure in the new run.
    world->viewpoint = otherSpaceShown();
    auto check = spawn(loop.executor(), coordinator->checkViewpoint());
    // Lets the check get as far as the gate. No virtual time passes, so the watch does not wake.
    loop.runFor(milliseconds(0));
    ASSERT_FALSE(check.isFinished());

    // Takes the place of the first run while its capture is still under way. When the capture
    // returns, the check belongs to a run that is no longer the current one.
    coordinator->beginRun(scene_.workspaceID, targetPlace());
    world->captureGate->open();
    loop.runFor(milliseconds(0));

    ASSERT_TRUE(check.isFinished());
    EXPECT_THROW(check.result(), CancellationError);
    EXPECT_EQ(coordinator->lastViewpoint(), std::nullopt);
    EXPECT_FALSE(coordinator->viewpointFailure());
}

// Captures are instant here, so the count follows from the time alone: 1 for the baseline, 2 after
// 100 ms, and 11 after another 900 ms, which is nine more intervals.
TEST_F(ViewpointWatch, TheWatchChecksEveryTenthOfASecondUntilItSeesAChange)
{
    beginRunWithBaseline(scene_.workspaceID);
    const auto captures = [&] { return world->count(QStringLiteral("capture")); };
    EXPECT_EQ(captures(), 1) << "the baseline";

    loop.runFor(milliseconds(99));
    EXPECT_EQ(captures(), 1);
    loop.runFor(milliseconds(1));
    EXPECT_EQ(captures(), 2) << "the first check, 0.1 s after the start";
    loop.runFor(milliseconds(900));
    EXPECT_EQ(captures(), 11);
    EXPECT_FALSE(coordinator->viewpointFailure());

    world->viewpoint = otherSpaceShown();
    loop.runFor(milliseconds(100));
    EXPECT_EQ(captures(), 12);
    EXPECT_EQ(recorded<WorkspaceMigrationFailure>(coordinator->viewpointFailure()), viewpointChanged);
    loop.runFor(milliseconds(1000));
    EXPECT_EQ(captures(), 12) << "the watch ended with its failure";
    EXPECT_TRUE(coordinator->isRunning().value());
}

TEST_F(ViewpointWatch, AWatchReadErrorIsRecordedAndEndsTheWatch)
{
    beginRunWithBaseline(scene_.workspaceID);
    world->captureError = std::make_exception_ptr(WorkspaceLifecycleError::unavailable(QStringLiteral("read")));
    loop.runFor(milliseconds(100));
    EXPECT_EQ(recorded<WorkspaceLifecycleError>(coordinator->viewpointFailure()),
              WorkspaceLifecycleError::unavailable(QStringLiteral("read")));
    loop.runFor(milliseconds(1000));
    // The baseline and the one failed attempt, which the world counts too. Ten more intervals add
    // nothing.
    EXPECT_EQ(world->count(QStringLiteral("capture")), 2);
}

TEST_F(ViewpointWatch, ABaselineThatCannotBeCapturedStartsNeitherObservationNorWatch)
{
    coordinator->beginRun(scene_.workspaceID, targetPlace());
    world->captureError = std::make_exception_ptr(WorkspaceLifecycleError::unavailable(QStringLiteral("read")));
    EXPECT_TRUE(failureOf<WorkspaceLifecycleError>(coordinator->beginViewpointObservation()));
    loop.runFor(milliseconds(1000));
    // The failed baseline itself is the one entry. A watch would have made at least one more
    // capture within this second.
    EXPECT_EQ(world->calls, QStringList{QStringLiteral("capture")});
    EXPECT_EQ(coordinator->viewpointBaseline(), std::nullopt);
}

TEST_F(ViewpointWatch, AWatchAndCallbackOutlivingTheCoordinatorDoNothing)
{
    beginRunWithBaseline(scene_.workspaceID);
    // Drops the fixture's pointer without finishRun, so the watch is still waiting. If the watch
    // kept the coordinator alive, the next 500 ms would bring more captures.
    coordinator.reset();
    loop.runFor(milliseconds(500));
    world->deliver(viewpoint());
    EXPECT_EQ(world->count(QStringLiteral("capture")), 1);
}

// The parameter says whether the run acquired the Scene before it ended.
class FinishRun : public ViewpointWatch, public ::testing::WithParamInterface<bool> {};

TEST_P(FinishRun, StopsEverythingAndReleasesTheSceneOnceOnlyWhenItWasAcquired)
{
    const bool acquired = GetParam();
    coordinator->beginRun(scene_.workspaceID, targetPlace());
    if (acquired)
        coordinator->acquireWorkspace(scene_.workspaceID);
    run(coordinator->beginViewpointObservation());
    // Gives finishRun a member to clear; without it the check for an empty current member would
    // pass in any case.
    coordinator->currentMemberID().set(scene_.members.front().memberID);
    world->calls.clear();

    coordinator->finishRun();
    // Ending a run twice must be harmless, so the second call may add neither a "stop" nor a
    // "release".
    coordinator->finishRun();
    loop.runFor(milliseconds(1000));

    // The observation is stopped before the Scene is released.
    const QStringList expected = acquired ? QStringList{QStringLiteral("stop"), QStringLiteral("release")}
                                          : QStringList{QStringLiteral("stop")};
    EXPECT_EQ(world->calls, expected) << "no capture after the end, nothing twice";
    EXPECT_FALSE(coordinator->isRunning().value());
    EXPECT_EQ(coordinator->currentMemberID().value(), std::nullopt);
    EXPECT_EQ(coordinator->acquiredWorkspaceID(), std::nullopt);
    EXPECT_EQ(coordinator->viewpointBaseline(), world->viewpoint) << "kept for the failure's records";
}

INSTANTIATE_TEST_SUITE_P(Scene, FinishRun, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Acquired" : "NotAcquired"; });

// A Scene that the run failed to acquire may be in use by another operation, so finishRun must not
// release it.
TEST_F(ViewpointWatch, AnAcquireThatFailsLeavesNothingToRelease)
{
    coordinator->beginRun(scene_.workspaceID, targetPlace());
    world->acquireError = std::make_exception_ptr(
        WorkspaceLifecycleError::operationInProgress(scene_.workspaceID, QStringLiteral("应用")));
    EXPECT_THROW(coordinator->acquireWorkspace(scene_.workspaceID), WorkspaceLifecycleError);
    coordinator->finishRun();
    EXPECT_EQ(world->count(QStringLiteral("release")), 0);
}

} // namespace
} // namespace sorvan::test
