#include "foundation/Wakeup.h"

#include <asio/associated_cancellation_slot.hpp>
#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/execution/context.hpp>
#include <asio/execution/outstanding_work.hpp>
#include <asio/execution_context.hpp>
#include <asio/post.hpp>
#include <asio/prefer.hpp>
#include <asio/query.hpp>
#include <asio/use_awaitable.hpp>

#include <map>
#include <utility>

namespace sorvan::detail {

// The parked completion of a waiting task, with the type of its handler erased.
class WakeupResume {
public:
    template<class Handler>
    explicit WakeupResume(Handler handler)
        : impl_(std::make_unique<Impl<Handler>>(std::move(handler)))
    {
    }

    // Posts the completion to the task's executor; never runs it inline.
    void operator()(bool woken) { impl_->post(woken); }

    // Runs the completion here and now; the caller is on the task's thread.
    void runHere(bool woken) { impl_->run(woken); }

private:
    struct Base {
        virtual ~Base() = default;
        virtual void post(bool woken) = 0;
        virtual void run(bool woken) = 0;
    };

    template<class Handler>
    struct Impl final : Base {
        explicit Impl(Handler h)
            : handler(std::move(h))
            // Counts as work of the task's context while parked, as a pending timer would.
            , executor(asio::prefer(asio::get_associated_executor(handler), asio::execution::outstanding_work.tracked))
        {
        }

        void post(bool woken) override
        {
            asio::post(executor, [h = std::move(handler), woken]() mutable { std::move(h)(woken); });
        }

        void run(bool woken) override { std::move(handler)(woken); }

        Handler handler;
        Executor executor;
    };

    std::unique_ptr<Base> impl_;
};

// The parked waits of one execution context.
class WakeupRegistry {
public:
    // Keeps resume; none (and resume untouched) once the context has shut down.
    std::optional<std::uint64_t> park(WakeupResume& resume)
    {
        const std::lock_guard lock(mutex_);
        if (closed_)
            return std::nullopt;
        const std::uint64_t id = nextId_++;
        parked_.emplace(id, std::move(resume));
        return id;
    }

    std::optional<WakeupResume> take(std::uint64_t id)
    {
        const std::lock_guard lock(mutex_);
        const auto found = parked_.find(id);
        if (found == parked_.end())
            return std::nullopt;
        WakeupResume resume = std::move(found->second);
        parked_.erase(found);
        return resume;
    }

    void close()
    {
        std::map<std::uint64_t, WakeupResume> dropped;
        {
            const std::lock_guard lock(mutex_);
            closed_ = true;
            dropped.swap(parked_);
        }
        // Dropped unlocked: destroying a task may end other waits.
    }

private:
    std::mutex mutex_;
    bool closed_ = false;
    std::uint64_t nextId_ = 0;
    std::map<std::uint64_t, WakeupResume> parked_;
};

namespace {

class WakeupService final : public asio::execution_context::service {
public:
    static inline asio::execution_context::id id;

    explicit WakeupService(asio::execution_context& context)
        : asio::execution_context::service(context)
    {
    }

    const std::shared_ptr<WakeupRegistry>& registry() const { return registry_; }

private:
    void shutdown() override { registry_->close(); }

    std::shared_ptr<WakeupRegistry> registry_ = std::make_shared<WakeupRegistry>();
};

} // namespace

Task<bool> Wakeup::wait()
{
    const auto self = shared_from_this();
    if (isWoken())
        co_return true;
    auto initiation = [self](auto handler) {
        auto slot = asio::get_associated_cancellation_slot(handler);
        const Executor executor = asio::get_associated_executor(handler);
        // Cancellation is emitted on the task's own executor, where this runs too.
        if (slot.is_connected()) {
            slot.assign([weak = std::weak_ptr<Wakeup>(self)](asio::cancellation_type) {
                if (const auto wakeup = weak.lock())
                    wakeup->cancelWait();
            });
        }
        self->park(WakeupResume(std::move(handler)), executor);
    };
    // Named, not a temporary of the co_await: see Task.h on g++ 12.
    const bool woken = co_await asio::async_initiate<decltype(asio::use_awaitable), void(bool)>(
        std::move(initiation), asio::use_awaitable);
    co_return woken;
}

void Wakeup::park(WakeupResume resume, const Executor& executor)
{
    auto& context = asio::query(executor, asio::execution::context);
    const std::shared_ptr<WakeupRegistry> registry = asio::use_service<WakeupService>(context).registry();
    bool woken = false;
    {
        const std::lock_guard lock(mutex_);
        woken = woken_;
        if (!woken) {
            registry_ = registry;
            parked_ = registry->park(resume);
            if (parked_)
                return;
        }
    }
    // Woken meanwhile: resume at once. Context shut down: resume is dropped unrun, and the
    // task with it.
    if (woken)
        resume(true);
}

void Wakeup::wake()
{
    finish(true);
}

void Wakeup::wakeHere()
{
    finish(true, true);
}

void Wakeup::cancelWait()
{
    finish(false);
}

void Wakeup::finish(bool woken, bool here)
{
    std::optional<std::uint64_t> parked;
    std::shared_ptr<WakeupRegistry> registry;
    {
        const std::lock_guard lock(mutex_);
        if (woken)
            woken_ = true;
        parked = std::exchange(parked_, std::nullopt);
        registry = registry_.lock();
    }
    if (!parked || !registry)
        return;
    std::optional<WakeupResume> resume = registry->take(*parked);
    if (!resume)
        return;
    if (here)
        resume->runHere(woken);
    else
        (*resume)(woken);
}

bool Wakeup::isWoken() const
{
    const std::lock_guard lock(mutex_);
    return woken_;
}

} // namespace sorvan::detail
