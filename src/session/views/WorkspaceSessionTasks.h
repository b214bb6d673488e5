#pragma once

#include "foundation/Task.h"
#include "foundation/TaskHandle.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace sorvan {

class WorkspaceSessionController;

namespace WorkspaceSessionTasks {

// Calls `body` with the controller and the arguments when it takes them, else with the
// controller alone.
template<class Body, class... Arguments>
void callWith(const Body& body, WorkspaceSessionController& self, Arguments&&... arguments)
{
    if constexpr (std::is_invocable_v<const Body&, WorkspaceSessionController&, Arguments...>)
        body(self, std::forward<Arguments>(arguments)...);
    else
        body(self);
}

// Runs `body` on the controller while it lives, with the callback's arguments when it takes
// them; a callback handed out holds the controller weakly.
template<class Body>
auto whileAlive(const std::weak_ptr<WorkspaceSessionController>& weak, Body body)
{
    return [weak, body = std::move(body)](auto&&... arguments) {
        if (const auto self = weak.lock())
            callWith(body, *self, std::forward<decltype(arguments)>(arguments)...);
    };
}

// A task of the controller's that holds it until the body has ended; a result is dropped.
template<class Result>
Task<void> keepingAlive([[maybe_unused]] std::shared_ptr<WorkspaceSessionController> self, Task<Result> body)
{
    co_await std::move(body);
}

// Waits for a task to end, whatever it ends with: its outcome was reported by the task itself.
inline Task<void> waitForEnd(TaskHandle<void> task)
{
    try {
        co_await task.value();
    } catch (...) {
    }
}

} // namespace WorkspaceSessionTasks
} // namespace sorvan
