#pragma once

#include "foundation/Clock.h"
#include "foundation/PollUntil.h"
#include "foundation/Task.h"

#include <chrono>
#include <concepts>
#include <type_traits>
#include <utility>

namespace sorvan {

// Watches for what an action on a window should bring about, for `waits` pauses of
// `interval`: asks `done` at once and after each pause but the last, true as soon as it says
// so. The last pause ends the watch without another read, so false comes only once the whole
// watch has passed. `done` returns bool or Task<bool>, like pollUntil's.
template <class Done>
    requires std::same_as<std::invoke_result_t<Done&>, bool> || std::same_as<std::invoke_result_t<Done&>, Task<bool>>
Task<bool> watchFor(Clock& clock, std::chrono::nanoseconds interval, int waits, Done done)
{
    bool finished = false;
    if constexpr (std::same_as<std::invoke_result_t<Done&>, Task<bool>>) {
        finished = co_await done();
    } else {
        finished = done();
    }
    if (finished) {
        co_return true;
    }
    // Made before the co_await: g++ 12 destroys a copied lambda built inside one twice.
    Task<bool> poll = pollUntil(clock, interval, waits - 1, std::move(done));
    finished = co_await std::move(poll);
    if (finished) {
        co_return true;
    }
    co_await clock.sleep(interval);
    co_return false;
}

} // namespace sorvan
