#pragma once

#include "foundation/RunOn.h"
#include "foundation/Task.h"

#include <asio/strand.hpp>

#include <concepts>
#include <utility>

namespace sorvan {

// Base of a serial service. The actor owns a strand; its state is touched only there.
//
// An actor is owned by shared_ptr and derives from std::enable_shared_from_this, and each
// public operation `x` is written as
//     return onActor([self = shared_from_this(), args...] { return self->xOnActor(args...); });
// so the operation holds the actor until its body has run. A body of a line or two may stay
// in the lambda (through `self->`); a longer one is the private member `xOnActor`.
//
// Where bodies run:
// - an async body (returning Task<R>) runs on the strand and the caller resumes on its own
//   executor with the result or error;
// - a synchronous body (returning R) runs on the strand in one step, without suspending,
//   so no other operation of this actor interleaves with it.
// Reentrancy: while an async body is suspended at a co_await, other operations of the same
// actor may run. Never hold a mutex across a co_await; re-read state after every await.
// The caller's cancellation is carried into the body (see RunOn.h).
// Bodies that spawn work beyond the call capture a weak_ptr to the actor.
class Actor {
public:
    // base: the executor the strand serialises on (a loop, a thread pool, ...).
    explicit Actor(const Executor& base) : strand_(asio::make_strand(base)) {}
    virtual ~Actor() = default;

    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;

    // The strand, as an executor for tasks that belong to this actor.
    Executor executor() const { return strand_; }

    // Whether the calling code runs on this actor's strand right now.
    bool isOnActor() const { return strand_.running_in_this_thread(); }

protected:
    template<class F>
        requires std::invocable<F&>
    Task<detail::InvokeResult<F>> onActor(F body) const
    {
        return invokeOn(strand_, std::move(body));
    }

private:
    asio::strand<Executor> strand_;
};

} // namespace sorvan
