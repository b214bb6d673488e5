/*
 * Cancels waiting tasks and checks what they see: a CancellationError at the point of the wait,
 * with no further virtual time spent. It covers telling that error from others, cancelling through
 * a TaskHandle or a plain Asio signal, a task that catches the error and carries on, an awaited
 * actor operation, and the loser of a race. Most tests run the loop for one second, cancel, and
 * then run until idle, so an elapsed time of exactly one second shows that the wait was cut short.
 */
#include "foundation/Actor.h"
#include "foundation/CancellationError.h"
#include "foundation/Gate.h"
#include "foundation/TaskHandle.h"
#include "foundation/VirtualLoop.h"

#include <gtest/gtest.h>

// Qt's `emit` macro would erase Asio's cancellation_signal::emit, used here and by the
// awaitable operators.
#undef emit

#include <asio/experimental/awaitable_operators.hpp>

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace sorvan {
namespace {

using namespace std::chrono_literals;

// An Error like CancellationError in kind, so isCancellation cannot pass by accepting the base
// class.
class OtherError final : public Error {
public:
    QString domain() const override { return QStringLiteral("Other"); }
    long long code() const override { return 1; }
    L10n::Message localizedDescription() const override { return {QStringLiteral("别的错误")}; }
};

TEST(CancellationError, IsToldApartFromEveryOtherError)
{
    const CancellationError error;
    EXPECT_EQ(error.domain(), QStringLiteral("Sorvan.Cancellation"));
    EXPECT_EQ(error.localizedDescription().key, QStringLiteral("操作已取消"));

    EXPECT_TRUE(isCancellation(std::make_exception_ptr(CancellationError())));
    // Asio's own abort counts as a cancellation, while timed_out below, in the same exception
    // type, does not: the error code decides.
    EXPECT_TRUE(isCancellation(std::make_exception_ptr(std::system_error(asio::error::operation_aborted))));
    EXPECT_FALSE(isCancellation(std::make_exception_ptr(OtherError())));
    EXPECT_FALSE(isCancellation(std::make_exception_ptr(std::system_error(asio::error::timed_out))));
    EXPECT_FALSE(isCancellation(std::make_exception_ptr(std::runtime_error("x"))));
    EXPECT_FALSE(isCancellation(nullptr));
}

// Whoever owns a sleeping task cancels it one second into a ten-second sleep.
struct CancelWay {
    const char* name;
    // Starts the task and returns the function that cancels it. The error and the flag are written
    // through the references when the task ends, so both must still exist then.
    std::function<std::function<void()>(VirtualLoop&, Task<void>, std::exception_ptr&, bool&)> start;
};

const CancelWay cancelWays[] = {
    {"TaskHandle", [](VirtualLoop& loop, Task<void> task, std::exception_ptr& error, bool& done) {
         // The task and the references are passed as parameters, which the coroutine's frame
         // keeps; captures would go with the temporary lambda.
         auto handle = spawn(loop.executor(), [](Task<void> inner, std::exception_ptr& out, bool& finished) -> Task<void> {
             try {
                 co_await std::move(inner);
             } catch (...) {
                 out = std::current_exception();
             }
             // Set on success and failure alike; the error stays null if the inner task did not
             // throw.
             finished = true;
         }(std::move(task), error, done));
         return std::function<void()>([handle] { handle.cancel(); });
     }},
    {"Asio cancellation signal", [](VirtualLoop& loop, Task<void> task, std::exception_ptr& error, bool& done) {
         // A slot only refers to its signal, so the signal has to outlive this call: the returned
         // function shares its ownership.
         auto signal = std::make_shared<asio::cancellation_signal>();
         asio::co_spawn(loop.executor(), std::move(task),
             asio::bind_cancellation_slot(signal->slot(), [&error, &done](std::exception_ptr e) {
                 error = e;
                 done = true;
             }));
         return std::function<void()>([signal] { signal->emit(asio::cancellation_type::terminal); });
     }},
};

TEST(Cancellation, ACancelledSleepEndsAtOnceWithCancellationError)
{
    for (const auto& way : cancelWays) {
        SCOPED_TRACE(way.name);
        VirtualLoop loop;
        std::exception_ptr error;
        bool done = false;
        const auto cancel = way.start(loop, loop.clock().sleep(10s), error, done);
        // Brings the task into its sleep, with nine of the ten seconds left.
        loop.runFor(1s);
        EXPECT_FALSE(done);

        cancel();
        loop.runUntilIdle();

        ASSERT_TRUE(done);
        EXPECT_THROW(std::rethrow_exception(error), CancellationError);
        EXPECT_EQ(loop.clock().elapsed(), 1s);
        // The cancelled sleep must also leave the clock's list, not just wake its task.
        EXPECT_EQ(loop.clock().sleeperCount(), 0u);
    }
}

TEST(Cancellation, IsCooperativeAndOnlyEndsCancellableWaits)
{
    VirtualLoop loop;
    std::vector<std::string> log;
    auto handle = spawn(loop.executor(), [](Clock& clock, std::vector<std::string>& out) -> Task<void> {
        try {
            co_await clock.sleep(10s);
        } catch (const CancellationError&) {
            out.push_back("sleep cancelled");
        }
        // Other awaits keep working; the task winds down in its own way.
        co_await yieldNow();
        // Catching the CancellationError does not clear the cancelled state, so this still gives
        // true.
        const bool cancelled = co_await isCancelled();
        out.push_back(cancelled ? "is cancelled" : "not cancelled");
        try {
            // Throws without waiting, which is why the elapsed time stays at 1s and not 2s.
            co_await clock.sleep(1s);
        } catch (const CancellationError&) {
            out.push_back("next sleep refused");
        }
        // Throws out of the task, so the handle's result rethrows it and the last entry is never
        // logged.
        co_await checkCancellation();
        out.push_back("unreachable");
    }(loop.clock(), log));
    loop.runFor(1s);

    handle.cancel();
    loop.runUntilIdle();

    ASSERT_TRUE(handle.isFinished());
    EXPECT_THROW(handle.result(), CancellationError);
    EXPECT_EQ(log, (std::vector<std::string>{"sleep cancelled", "is cancelled", "next sleep refused"}));
    EXPECT_EQ(loop.clock().elapsed(), 1s);
}

class Sleeper final : public Actor, public std::enable_shared_from_this<Sleeper> {
public:
    Sleeper(const Executor& executor, Clock& clock) : Actor(executor), clock_(clock) {}

    Task<int> nap(std::chrono::seconds duration)
    {
        // Nothing is caught here: the error from the sleep passes through the actor's operation to
        // whoever awaits it.
        return onActor([self = shared_from_this(), duration]() -> Task<int> {
            co_await self->clock_.sleep(duration);
            co_return 1;
        });
    }

private:
    Clock& clock_;
};

TEST(Cancellation, ReachesTheActorOperationTheTaskAwaits)
{
    VirtualLoop loop;
    const auto sleeper = std::make_shared<Sleeper>(loop.executor(), loop.clock());
    auto handle = spawn(loop.executor(), sleeper->nap(10s));
    loop.runFor(1s);

    handle.cancel();
    loop.runUntilIdle();

    ASSERT_TRUE(handle.isFinished());
    EXPECT_THROW(handle.result(), CancellationError);
    EXPECT_EQ(loop.clock().elapsed(), 1s);

    // A task that is already cancelled starts the actor's work cancelled.
    auto late = spawn(loop.executor(), [](Sleeper& actor) -> Task<int> {
        // Suspends before nap is called, and the loop is not run until after cancel(), so nap
        // starts in a task already cancelled.
        co_await yieldNow();
        co_return co_await actor.nap(10s);
    }(*sleeper));
    late.cancel();
    loop.runUntilIdle();
    ASSERT_TRUE(late.isFinished());
    EXPECT_THROW(late.result(), CancellationError);
    // Still the second from the first half: the late nap added none of its ten.
    EXPECT_EQ(loop.clock().elapsed(), 1s);
}

TEST(Cancellation, AsioOperatorsCancelTheLoserOfARace)
{
    using namespace asio::experimental::awaitable_operators;
    VirtualLoop loop;
    Gate neverOpened;
    const auto winner = loop.runTask([](Clock& clock, Gate& gate) -> Task<std::size_t> {
        // The operator cancels the other side once one succeeds and waits for it to end, so the
        // wait at the gate must answer a cancel or the race would not finish. The index is the
        // operand's position: 0 for the gate, 1 for the sleep.
        const auto result = co_await (gate.wait() || clock.sleep(3s));
        co_return result.index();
    }(loop.clock(), neverOpened));

    EXPECT_EQ(winner, 1u);
    EXPECT_EQ(loop.clock().elapsed(), 3s);
}

} // namespace
} // namespace sorvan
