#include "foundation/VirtualLoop.h"
#include "model/WorkspaceLayout.h"
#include "session/pipeline/WorkspaceDragDiagnostics.h"
#include "session/pipeline/WorkspaceRunLoopMode.h"
#include "session/views/WorkspaceSessionLayoutQueue.h"

#include <gtest/gtest.h>

#include <memory>

namespace sorvan::test {
namespace {

class LayoutQueueTest : public ::testing::Test {
protected:
    WorkspaceLayout at(double x)
    {
        WorkspaceLayout layout;
        layout.frame = {x, 0, 920, 420};
        return layout;
    }

    VirtualLoop loop;
    std::shared_ptr<Clock> clock{std::shared_ptr<Clock>(), &loop.clock()};
    std::shared_ptr<WorkspaceDragDiagnostics> trace = WorkspaceDragDiagnostics::create(
        1, clock, std::make_shared<WorkspaceRunLoopMode>(MainExecutor(loop.executor())));
    WorkspaceSessionLayoutQueue queue;
};

TEST_F(LayoutQueueTest, TheNewestRequestReplacesTheWaitingOneAndCountsItAsCoalesced)
{
    queue.request(at(1), true, WorkspaceDragEvent{trace, 1, 0, 0}, 10);
    queue.request(at(2), true, WorkspaceDragEvent{trace, 2, 0, 0}, 11);

    EXPECT_EQ(trace->coalesced, 1);
    const std::optional<WorkspaceSessionLayoutQueue::Request> taken = queue.take();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->layout, at(2));
    EXPECT_TRUE(taken->liveTranslation);
    ASSERT_TRUE(taken->event);
    EXPECT_EQ(taken->event->sequence, 2);
    EXPECT_EQ(taken->event->queuedAt, 11) << "when the request was recorded";
    EXPECT_FALSE(queue.take()) << "nothing waits any more";
}

TEST_F(LayoutQueueTest, DrainingEndsTheWaitingDragsTraceAndDroppingKeepsIt)
{
    queue.request(at(1), false, WorkspaceDragEvent{trace, 1, 0, 0}, 10);
    queue.dropLayout();
    EXPECT_FALSE(queue.pendingLayout());
    EXPECT_TRUE(queue.pendingDragEvent());
    EXPECT_FALSE(trace->isFinished());

    queue.drain();
    EXPECT_FALSE(queue.pendingDragEvent());
    EXPECT_TRUE(trace->isFinished());
}

} // namespace
} // namespace sorvan::test
