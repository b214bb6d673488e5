/*
 * Awaits callback-style operations from a task on an actor's strand, and checks that the first
 * value given becomes the result and that the task resumes on that strand. The fixture spawns the
 * task and records where it woke up; each test decides when, and from which thread, the completion
 * is called. The task moves only while the loop is run, so every step is followed by runUntilIdle.
 */
#include "foundation/Actor.h"
#include "foundation/AwaitCompletion.h"
#include "foundation/TaskHandle.h"
#include "foundation/VirtualLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace sorvan {
namespace {

using Completion = std::function<void(int)>;

// An operation that keeps its completion handler for the test to call.
struct HeldOperation {
    Completion completion;

    // The returned function captures this, so the operation must outlive it. The completion stays
    // empty until the awaiting task has run and started the operation.
    std::function<void(Completion)> start()
    {
        return [this](Completion handler) { completion = std::move(handler); };
    }
};

class CompletionActor final : public Actor {
public:
    using Actor::Actor;
};

// The awaiting task runs on an actor's strand, so where it resumes can be checked.
class AwaitCompletionTest : public ::testing::Test {
protected:
    TaskHandle<int> awaitOnActor(std::function<void(Completion)> start)
    {
        return spawn(actor_->executor(), awaitValue(actor_, std::move(start), resumedOnActor_));
    }

    // Static, so the task's frame holds its arguments rather than a lambda's captures.
    static Task<int> awaitValue(std::shared_ptr<CompletionActor> actor, std::function<void(Completion)> start,
                                bool& resumedOnActor)
    {
        const int value = co_await awaitCompletion<int>(std::move(start));
        resumedOnActor = actor->isOnActor();
        co_return value;
    }

    VirtualLoop loop_;
    // Declared after loop_, because its initialiser takes the loop's executor.
    std::shared_ptr<CompletionActor> actor_ = std::make_shared<CompletionActor>(loop_.executor());
    bool resumedOnActor_ = false;
};

TEST_F(AwaitCompletionTest, ResumesOnItsOwnExecutorWithTheValueGivenFromAnotherThread)
{
    HeldOperation operation;
    const TaskHandle<int> task = awaitOnActor(operation.start());
    loop_.runUntilIdle();
    ASSERT_TRUE(operation.completion) << "the operation was started";
    ASSERT_FALSE(task.isFinished());

    // Joined at once, so the completion call has returned before this thread runs the loop again.
    std::thread([&] { operation.completion(42); }).join();
    loop_.runUntilIdle();

    ASSERT_TRUE(task.isFinished());
    EXPECT_EQ(task.result(), 42);
    EXPECT_TRUE(resumedOnActor_);
}

TEST_F(AwaitCompletionTest, TakesAValueGivenWhileStartingAndOnlyTheFirstOne)
{
    const TaskHandle<int> task = awaitOnActor([](Completion completion) {
        // Both calls come before the start function returns; the second is ignored, so the result
        // is 1.
        completion(1);
        completion(2);
    });
    loop_.runUntilIdle();

    ASSERT_TRUE(task.isFinished());
    EXPECT_EQ(task.result(), 1);
    EXPECT_TRUE(resumedOnActor_);
}

TEST_F(AwaitCompletionTest, ACancelledTaskWaitsForTheValue)
{
    HeldOperation operation;
    const TaskHandle<int> task = awaitOnActor(operation.start());
    loop_.runUntilIdle();
    task.cancel();
    loop_.runUntilIdle();
    EXPECT_FALSE(task.isFinished()) << "the operation cannot be called off, so neither is the wait";

    // The earlier cancel does not spoil the late value: the result is 7 and no CancellationError
    // is thrown.
    operation.completion(7);
    loop_.runUntilIdle();
    ASSERT_TRUE(task.isFinished());
    EXPECT_EQ(task.result(), 7);
}

} // namespace
} // namespace sorvan
