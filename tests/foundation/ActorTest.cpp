/*
 * Runs operations through onActor and checks three things: a suspended operation lets another one
 * on the same actor run, a caller awaiting a second actor resumes on its own executor with the
 * result or the error, and calls from many threads do not overlap. The first two tests drive a
 * VirtualLoop by hand, so the order of steps and the elapsed time can be asserted exactly; the
 * last one uses a real thread pool. Each operation's lambda holds shared_from_this(), so the
 * actors here must be owned by a shared_ptr before an operation is called.
 */
#include "foundation/Actor.h"
#include "foundation/Gate.h"
#include "foundation/TaskHandle.h"
#include "foundation/VirtualLoop.h"

#include <gtest/gtest.h>

#include <asio/strand.hpp>
#include <asio/thread_pool.hpp>

#include <atomic>
#include <memory>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

namespace sorvan {
namespace {

using namespace std::chrono_literals;

// An actor whose operations say what they saw, so a test can check the interleaving.
class Ledger final : public Actor, public std::enable_shared_from_this<Ledger> {
public:
    using Actor::Actor;

    // Waits at the gate between reading and writing its entry.
    Task<int> slowAppend(std::string entry, Gate gate)
    {
        // The gate is captured by value, so the test relies on its copies sharing one state:
        // opening the test's own gate has to wake this one.
        return onActor([self = shared_from_this(), entry, gate]() -> Task<int> {
            self->log.push_back("start " + entry);
            co_await gate.wait();
            // Re-read after the await: another operation may have run meanwhile.
            self->entries.push_back(entry);
            self->log.push_back("end " + entry);
            // Counted after the push, so entries added during the wait are included: 2 when one
            // quick append got in.
            co_return static_cast<int>(self->entries.size());
        });
    }

    Task<int> append(std::string entry)
    {
        // Nothing in this lambda awaits, so its steps cannot be split by another operation on the
        // actor.
        return onActor([self = shared_from_this(), entry] {
            self->log.push_back("append " + entry);
            self->entries.push_back(entry);
            return static_cast<int>(self->entries.size());
        });
    }

    std::vector<std::string> entries;
    std::vector<std::string> log;
};

TEST(Actor, RunsAnotherOperationWhileTheFirstIsSuspended)
{
    VirtualLoop loop;
    const auto ledger = std::make_shared<Ledger>(loop.executor());
    Gate gate;
    auto slow = spawn(loop.executor(), ledger->slowAppend("slow", gate));
    // Takes the slow operation to the closed gate before the quick one is spawned.
    loop.runUntilIdle();
    auto quick = spawn(loop.executor(), ledger->append("quick"));
    loop.runUntilIdle();

    EXPECT_FALSE(slow.isFinished());
    ASSERT_TRUE(quick.isFinished());
    // The slow operation has logged its start but not yet pushed its entry, so the quick one is
    // first.
    EXPECT_EQ(quick.result(), 1);

    gate.open();
    loop.runUntilIdle();
    EXPECT_EQ(slow.result(), 2);
    EXPECT_EQ(ledger->log, (std::vector<std::string>{"start slow", "append quick", "end slow"}));
}

// Two actors: the caller's operation awaits the callee's and checks where it resumes.
class Callee final : public Actor, public std::enable_shared_from_this<Callee> {
public:
    Callee(const Executor& executor, Clock& clock) : Actor(executor), clock_(clock) {}

    Task<int> answer(bool fail)
    {
        return onActor([self = shared_from_this(), fail]() -> Task<int> {
            // Checked on both sides of the sleep, to cover where the body starts as well as where
            // it resumes.
            const bool onMine = self->isOnActor();
            co_await self->clock_.sleep(1s);
            // A logic_error is not a runtime_error, so the caller's catch lets it through and it
            // cannot pass for an answer.
            if (!onMine || !self->isOnActor())
                throw std::logic_error("callee body left its strand");
            if (fail)
                throw std::runtime_error("callee failed");
            co_return 42;
        });
    }

private:
    Clock& clock_;
};

class Caller final : public Actor, public std::enable_shared_from_this<Caller> {
public:
    Caller(const Executor& executor, Callee& callee) : Actor(executor), callee_(callee) {}

    // Returns what the callee answered and where the caller resumed.
    Task<std::string> ask(bool fail)
    {
        return onActor([self = shared_from_this(), fail]() -> Task<std::string> {
            std::string answer;
            try {
                answer = std::to_string(co_await self->callee_.answer(fail));
            } catch (const std::runtime_error& error) {
                answer = error.what();
            }
            // Both actors are built on the same loop executor, so only their strands tell them
            // apart: the caller's must be current and the callee's not.
            const bool onCaller = self->isOnActor() && !self->callee_.isOnActor();
            co_return answer + (onCaller ? " on caller" : " elsewhere");
        });
    }

private:
    Callee& callee_;
};

TEST(Actor, ResumesTheCallerOnItsOwnExecutorWithTheResultOrError)
{
    VirtualLoop loop;
    const auto callee = std::make_shared<Callee>(loop.executor(), loop.clock());
    const auto caller = std::make_shared<Caller>(loop.executor(), *callee);

    EXPECT_EQ(loop.runTask(caller->ask(false)), "42 on caller");
    EXPECT_EQ(loop.runTask(caller->ask(true)), "callee failed on caller");
    // The callee sleeps before it throws, so the failing call takes its second too: 1s + 1s.
    EXPECT_EQ(loop.clock().elapsed(), 2s);
}

// The strand is what keeps operations apart when many threads call at once.
class Tally final : public Actor, public std::enable_shared_from_this<Tally> {
public:
    using Actor::Actor;

    Task<void> add()
    {
        return onActor([self = shared_from_this()] {
            // exchange gives back the old value: true means another operation is between this line
            // and the store below.
            if (self->busy_.exchange(true))
                self->overlaps.fetch_add(1);
            for (int step = 0; step < 100; ++step)
                ++self->total;
            self->busy_.store(false);
        });
    }

    std::atomic<int> overlaps{0};
    // Not atomic, so the sum is reliable only while the strand keeps the operations apart.
    long total = 0;

private:
    std::atomic<bool> busy_{false};
};

TEST(Actor, NeverRunsTwoOperationsAtOnceFromManyThreads)
{
    constexpr int callers = 8;
    constexpr int callsEach = 200;
    asio::thread_pool pool(4);
    const auto tally = std::make_shared<Tally>(pool.get_executor());
    std::vector<TaskHandle<void>> handles;
    for (int caller = 0; caller < callers; ++caller) {
        // Each caller gets a strand of its own, so the callers can run in parallel and meet only
        // at the tally. The actor is a parameter and not a capture, because the lambda object is
        // gone before the coroutine ends.
        handles.push_back(spawn(asio::make_strand(pool.get_executor()), [](Tally& actor) -> Task<void> {
            for (int call = 0; call < callsEach; ++call)
                co_await actor.add();
        }(*tally)));
    }
    // Returns once the pool has run out of work, so the handles and the plain total can be read
    // from this thread.
    pool.join();

    for (const auto& handle : handles)
        EXPECT_TRUE(handle.isFinished());
    EXPECT_EQ(tally->overlaps.load(), 0);
    // 8 * 200 * 100 = 160000; a lost increment would leave less.
    EXPECT_EQ(tally->total, long{callers} * callsEach * 100);
}

} // namespace
} // namespace sorvan
