#pragma once

#include "foundation/RunOn.h"
#include "foundation/Task.h"

#include <concepts>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace sorvan {

// The main actor: everything user-facing runs on its executor. In the program that is the
// Qt event loop (QtExecutionContext); in tests, the test's VirtualLoop. There is no global
// instance: the composition root makes one and hands it to every component that needs the
// main actor, so a test can hand in its own.
class MainExecutor {
public:
    // Made on the thread that runs the main actor: the Qt thread in the program, the test
    // thread in tests.
    explicit MainExecutor(Executor executor) : executor_(std::move(executor)), thread_(std::this_thread::get_id()) {}

    const Executor& executor() const { return executor_; }

    // Whether the calling code runs on the main actor's thread.
    bool isCurrent() const { return std::this_thread::get_id() == thread_; }

    // For operations reserved to the main actor: throws std::logic_error naming `operation`
    // when called on another thread, as actors do for their own synchronous operations.
    void requireCurrent(const char* operation) const
    {
        if (!isCurrent())
            throw std::logic_error(std::string(operation) + " runs only on the main actor");
    }

    // Runs body on the main actor and resumes the caller on its own executor, exactly like
    // Actor::onActor (an async body may interleave with other main-actor work at its awaits).
    template<class F>
        requires std::invocable<F&>
    Task<detail::InvokeResult<F>> run(F body) const
    {
        return invokeOn(executor_, std::move(body));
    }

private:
    Executor executor_;
    std::thread::id thread_;
};

} // namespace sorvan
