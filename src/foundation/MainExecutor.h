#pragma once

#include "foundation/RunOn.h"
#include "foundation/Task.h"

#include <concepts>
#include <utility>

namespace sorvan {

// The main actor: everything user-facing runs on its executor. In the program that is the
// Qt event loop (QtExecutionContext); in tests, the test's VirtualLoop. There is no global
// instance: the composition root makes one and hands it to every component that needs the
// main actor, so a test can hand in its own.
class MainExecutor {
public:
    explicit MainExecutor(Executor executor) : executor_(std::move(executor)) {}

    const Executor& executor() const { return executor_; }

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
};

} // namespace sorvan
