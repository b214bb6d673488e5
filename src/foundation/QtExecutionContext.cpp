#include "foundation/QtExecutionContext.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <QTimerEvent>

#include <memory>
#include <unordered_map>

// Qt hands a posted event to the receiving thread under its own locks, which ThreadSanitizer
// cannot see in Qt's uninstrumented code: the hand-over is told to it here, so the job's
// captures read on the Qt thread are not taken for a race with their writes on the poster's.
#if defined(__SANITIZE_THREAD__)
#define SORVAN_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SORVAN_THREAD_SANITIZER 1
#endif
#endif

#ifdef SORVAN_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace sorvan {

namespace {

void handingOver([[maybe_unused]] QEvent* event)
{
#ifdef SORVAN_THREAD_SANITIZER
    __tsan_release(event);
#endif
}

void takingOver([[maybe_unused]] QEvent* event)
{
#ifdef SORVAN_THREAD_SANITIZER
    __tsan_acquire(event);
#endif
}

class JobEvent final : public QEvent {
public:
    explicit JobEvent(std::unique_ptr<detail::QtJob> job)
        : QEvent(type())
        , job_(std::move(job))
    {
    }

    static QEvent::Type type()
    {
        static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
        return registered;
    }

    void run() { job_->run(); }

private:
    std::unique_ptr<detail::QtJob> job_;
};

} // namespace

class QtExecutionContext::Receiver final : public QObject {
public:
    bool event(QEvent* event) override
    {
        takingOver(event);
        if (event->type() != JobEvent::type())
            return QObject::event(event);
        static_cast<JobEvent*>(event)->run();
        return true;
    }

    struct Timer {
        // Shared, so that a repeating timer's fire outlives a stop from within it.
        std::shared_ptr<std::function<void()>> fire;
        bool repeating = false;
    };
    std::unordered_map<int, Timer> timers;

protected:
    void timerEvent(QTimerEvent* event) override
    {
        const auto found = timers.find(event->timerId());
        if (found == timers.end())
            return;
        if (found->second.repeating) {
            // Held for the call: what fire resumes may stop this timer.
            const std::shared_ptr<std::function<void()>> fire = found->second.fire;
            (*fire)();
            return;
        }
        // Taken out first: what fire resumes may start and stop timers of its own.
        const std::shared_ptr<std::function<void()>> fire = std::move(found->second.fire);
        timers.erase(found);
        killTimer(event->timerId());
        (*fire)();
    }
};

asio::execution_context& QtExecutor::query(asio::execution::context_t) const noexcept
{
    return *context_;
}

QtExecutionContext::QtExecutionContext()
    : receiver_(new Receiver)
    , qtThread_(std::this_thread::get_id())
{
}

QtExecutionContext::~QtExecutionContext()
{
    close();
    destroyDropped();
    destroy();
}

void QtExecutionContext::close()
{
    if (std::exchange(closed_, true))
        return;
    Receiver* receiver = nullptr;
    {
        const std::lock_guard lock(mutex_);
        receiver = std::exchange(receiver_, nullptr);
    }
    // Deleting the receiver drops its pending events; work they release that posts again
    // finds no receiver and is dropped too.
    delete receiver;
    // Timers and other services go while this object is still whole.
    shutdown();
}

void QtExecutionContext::post(std::unique_ptr<detail::QtJob> job)
{
    const bool here = onQtThread();
    {
        const std::lock_guard lock(mutex_);
        if (receiver_) {
            auto* event = new JobEvent(std::move(job));
            handingOver(event);
            QCoreApplication::postEvent(receiver_, event);
            return;
        }
        // Closed: work of another thread is kept for the Qt thread to destroy. Destroyed
        // there, a task's frame takes what it holds down where that was made, instead of on
        // the actors' thread while the Qt thread tears the program down.
        if (!here) {
            dropped_.push_back(std::move(job));
            droppedChanged_.notify_all();
            return;
        }
    }
    // Destroyed outside the lock: releasing the job may post again.
    job.reset();
}

void QtExecutionContext::destroyDropped()
{
    for (;;) {
        std::vector<std::unique_ptr<detail::QtJob>> jobs;
        {
            const std::lock_guard lock(mutex_);
            jobs.swap(dropped_);
        }
        if (jobs.empty())
            return;
        // Unlocked, oldest first: releasing a job may post again.
        for (std::unique_ptr<detail::QtJob>& job : jobs)
            job.reset();
    }
}

bool QtExecutionContext::destroyDroppedWhile(const std::function<bool()>& wait)
{
    {
        const std::lock_guard lock(mutex_);
        waitEnded_ = false;
    }
    bool result = false;
    std::thread waiting([&] {
        const bool waited = wait();
        const std::lock_guard lock(mutex_);
        result = waited;
        waitEnded_ = true;
        droppedChanged_.notify_all();
    });
    for (;;) {
        std::vector<std::unique_ptr<detail::QtJob>> jobs;
        bool ended = false;
        {
            std::unique_lock lock(mutex_);
            droppedChanged_.wait(lock, [this] { return waitEnded_ || !dropped_.empty(); });
            jobs.swap(dropped_);
            ended = waitEnded_;
        }
        for (std::unique_ptr<detail::QtJob>& job : jobs)
            job.reset();
        if (ended)
            break;
    }
    waiting.join();
    destroyDropped();
    return result;
}

std::optional<int> QtExecutionContext::startTimer(std::chrono::milliseconds duration, std::function<void()> fire)
{
    return start(duration, std::move(fire), false);
}

std::optional<int> QtExecutionContext::startRepeatingTimer(std::chrono::milliseconds interval,
                                                           std::function<void()> fire)
{
    return start(interval, std::move(fire), true);
}

std::optional<int> QtExecutionContext::start(std::chrono::milliseconds duration, std::function<void()> fire,
                                             bool repeating)
{
    const std::lock_guard lock(mutex_);
    if (!receiver_ || QThread::currentThread() != receiver_->thread())
        return std::nullopt;
    const int timer = receiver_->startTimer(duration, Qt::PreciseTimer);
    if (timer == 0)
        return std::nullopt;
    receiver_->timers.emplace(timer, Receiver::Timer{std::make_shared<std::function<void()>>(std::move(fire)), repeating});
    return timer;
}

void QtExecutionContext::stopTimer(int timer)
{
    std::shared_ptr<std::function<void()>> dropped;
    {
        const std::lock_guard lock(mutex_);
        if (!receiver_ || QThread::currentThread() != receiver_->thread())
            return;
        const auto found = receiver_->timers.find(timer);
        if (found == receiver_->timers.end())
            return;
        dropped = std::move(found->second.fire);
        receiver_->timers.erase(found);
        receiver_->killTimer(timer);
    }
    // Released unlocked, as post() releases a dropped job.
}

} // namespace sorvan
