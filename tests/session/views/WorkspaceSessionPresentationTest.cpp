/*
 * Checks how a running presentation is ended when it does not stop at once. Ending waits until the
 * task has really finished and only then forgets it, unless a newer presentation has taken its
 * place meanwhile. Gates hold the tasks back so that the tests can look at the state in between.
 */
#include "foundation/Gate.h"
#include "foundation/VirtualLoop.h"
#include "session/views/WorkspaceSessionPresentation.h"
#include "session/views/WorkspaceSessionTasks.h"

#include <gtest/gtest.h>

namespace sorvan::test {
namespace {

// A presentation that goes on raising after its cancel until the gate opens.
Task<void> raisingUntil(Gate gate)
{
    const Executor here = co_await asio::this_coro::executor;
    // The gate is awaited in a separate task, so a cancel of this coroutine does not cut the wait
    // short.
    co_await WorkspaceSessionTasks::valueDespiteCancellation(spawn(here, gate.wait()));
}

class PresentationRunTest : public ::testing::Test {
protected:
    VirtualLoop loop;
    WorkspaceSessionPresentation presentation;
};

TEST_F(PresentationRunTest, EndingOneForgetsItAndHoldsTheLevelOnlyMeanwhile)
{
    Gate raised;
    presentation.start([&] { return spawn(loop.executor(), raisingUntil(raised)); });
    const TaskHandle<void> ending = spawn(loop.executor(), presentation.end());
    loop.runUntilIdle();
    EXPECT_TRUE(presentation.isEnding());

    raised.open();
    loop.runUntilIdle();
    EXPECT_TRUE(ending.isFinished());
    EXPECT_FALSE(presentation.task());
    EXPECT_FALSE(presentation.isEnding());
}

// The Scene shown again while an older presentation ends: the newer one is nobody's to forget.
TEST_F(PresentationRunTest, AnEndThatOutlastsANewerPresentationLeavesIt)
{
    Gate olderRaised;
    Gate newerRaised;
    presentation.start([&] { return spawn(loop.executor(), raisingUntil(olderRaised)); });
    const TaskHandle<void> ending = spawn(loop.executor(), presentation.end());
    loop.runUntilIdle();
    presentation.start([&] { return spawn(loop.executor(), raisingUntil(newerRaised)); });
    // The copied handle identifies the newer task after the older end has run.
    const TaskHandle<void> newer = *presentation.task();

    olderRaised.open();
    loop.runUntilIdle();
    EXPECT_TRUE(ending.isFinished());
    ASSERT_TRUE(presentation.task());
    EXPECT_TRUE(*presentation.task() == newer);
    EXPECT_FALSE(presentation.isEnding()) << "the newer presentation is not ending";

    // The cancel alone does not finish this task, so its gate is opened too and the loop drained
    // before the gates go out of scope.
    presentation.task()->cancel();
    newerRaised.open();
    loop.runUntilIdle();
}

} // namespace
} // namespace sorvan::test
