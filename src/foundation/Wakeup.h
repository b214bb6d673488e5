#pragma once

#include "foundation/Task.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace sorvan::detail {

class WakeupRegistry;
class WakeupResume;

// A one-shot wake-up for one waiting task: the building block of every cancellable wait.
// The waiting task's completion is parked in a registry of its execution context (no timer,
// no system call), and resumed on the task's own executor by wake() or by the task's
// cancellation slot, whichever comes first. When the context shuts down, waits still parked
// are dropped with it, so an abandoned wait leaks nothing.
// Held by shared_ptr; wake() may come from any thread, before or during the wait.
class Wakeup : public std::enable_shared_from_this<Wakeup> {
public:
    // Waits for wake(), at most once. Returns true when woken (also when woken before the
    // wait began), false when the waiting task was cancelled first.
    Task<bool> wait();

    // Ends the wait (or the coming one) with true. Idempotent; callable from any thread.
    void wake();

    // As wake(), but a parked wait resumes before this returns, without a trip through the
    // executor's queue. Only on the waiting task's own thread and outside its code (for
    // example from an event of that thread's loop).
    void wakeHere();

    bool isWoken() const;

private:
    void park(WakeupResume resume, const Executor& executor);
    void cancelWait();
    void finish(bool woken, bool here = false);

    mutable std::mutex mutex_;
    bool woken_ = false;
    std::weak_ptr<WakeupRegistry> registry_;
    std::optional<std::uint64_t> parked_;
};

} // namespace sorvan::detail
