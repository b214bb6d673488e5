#pragma once

#include "foundation/TaskHandle.h"
#include "foundation/VirtualClock.h"

#include <asio/io_context.hpp>

#include <cstddef>
#include <optional>
#include <stdexcept>

namespace sorvan {

// The test driver: one io_context run on the test thread under a VirtualClock. Driving it
// runs every ready piece of work; when nothing is runnable, virtual time jumps to the next
// sleeper's wake-up. A 3-second time-out therefore takes microseconds and ends the same on
// every run. Use executor() as the main executor and as the base of actors' strands.
class VirtualLoop {
public:
    // stepLimit: handlers plus time jumps one drive may take before it gives up, so a task
    // that never stops fails the test instead of hanging it.
    explicit VirtualLoop(std::size_t stepLimit = 1'000'000);

    Executor executor() { return context_.get_executor(); }
    asio::io_context& context() { return context_; }
    VirtualClock& clock() { return clock_; }

    // Runs until no work is ready and no task sleeps. Throws std::runtime_error at the
    // step limit.
    void runUntilIdle();

    // Runs like runUntilIdle but lets at most duration of virtual time pass: sleepers due
    // later stay asleep, and the clock ends exactly duration later.
    void runFor(VirtualClock::Duration duration);

    // Starts task on this loop, runs until idle and returns its value or rethrows its error.
    // A task still waiting when nothing is left to run (a gate that is never opened) is
    // cancelled and reported with std::runtime_error.
    template<class T>
    T runTask(Task<T> task)
    {
        auto handle = spawn(executor(), std::move(task));
        runUntilIdle();
        if (!handle.isFinished()) {
            handle.cancel();
            runUntilIdle();
            throw std::runtime_error("VirtualLoop::runTask: the task waits for something that nothing will do");
        }
        return handle.result();
    }

private:
    void drive(std::optional<VirtualClock::Duration> until);

    std::size_t stepLimit_;
    VirtualClock clock_;
    // Declared last: destroyed first, so the tasks it still holds go before the clock.
    asio::io_context context_;
};

} // namespace sorvan
