#pragma once

#include "foundation/Clock.h"
#include "foundation/Task.h"

#include <chrono>
#include <concepts>
#include <type_traits>

namespace sorvan {

// Waits for what only a read can show: up to `maxReads` times, pauses `interval` on `clock`
// and then asks `done`, which reads; true as soon as `done` says so, false once every read
// said no. The pause comes first: the caller has just read or changed what it waits for.
// `done` returns bool or Task<bool>. Its errors and the clock's CancellationError end the
// poll unchanged. The caller keeps `clock` alive until the poll ends.
template<class Done>
    requires std::same_as<std::invoke_result_t<Done&>, bool>
             || std::same_as<std::invoke_result_t<Done&>, Task<bool>>
Task<bool> pollUntil(Clock& clock, std::chrono::nanoseconds interval, int maxReads, Done done)
{
    for (int read = 0; read < maxReads; ++read) {
        co_await clock.sleep(interval);
        if constexpr (std::same_as<std::invoke_result_t<Done&>, Task<bool>>) {
            const bool finished = co_await done();
            if (finished) {
                co_return true;
            }
        } else {
            const bool finished = done();
            if (finished) {
                co_return true;
            }
        }
    }
    co_return false;
}

} // namespace sorvan
