#pragma once

#include "foundation/Task.h"

#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace sorvan {

namespace detail {

// The waiting task's handler, taken by the first completion only.
template <class Handler, class Value>
class CompletionWaiter {
public:
    explicit CompletionWaiter(Handler handler) : handler_(std::move(handler)) {}

    void complete(Value value)
    {
        std::optional<Handler> handler;
        {
            const std::lock_guard lock(mutex_);
            if (!handler_)
                return;
            handler.emplace(std::move(*handler_));
            handler_.reset();
        }
        // Posted, never run here: the completion may come from any thread, or from inside
        // the call that started the operation.
        const auto executor = asio::get_associated_executor(*handler);
        asio::post(executor, [handler = std::move(*handler), value = std::move(value)]() mutable {
            std::move(handler)(std::move(value));
        });
    }

private:
    std::mutex mutex_;
    std::optional<Handler> handler_;
};

} // namespace detail

// Turns an operation that reports through a completion handler (the platform's asynchronous
// services) into a task. start is called once with the handler; the task resumes on its own
// executor with the value of the handler's first call, which may come from any thread, during
// start or later; further calls are ignored. Like the operation itself, the wait does not end
// on cancellation: the task decides what to do once the value is there. A handler dropped
// without being called ends the waiting task's frames with it.
template <class Value>
Task<Value> awaitCompletion(std::function<void(std::function<void(Value)>)> start)
{
    auto initiation = [start = std::move(start)](auto handler) {
        using Waiter = detail::CompletionWaiter<decltype(handler), Value>;
        auto waiter = std::make_shared<Waiter>(std::move(handler));
        start([waiter](Value value) { waiter->complete(std::move(value)); });
    };
    return asio::async_initiate<const asio::use_awaitable_t<>, void(Value)>(std::move(initiation),
                                                                           asio::use_awaitable);
}

} // namespace sorvan
