#include "foundation/QtExecutionContext.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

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
};

asio::execution_context& QtExecutor::query(asio::execution::context_t) const noexcept
{
    return *context_;
}

QtExecutionContext::QtExecutionContext()
    : receiver_(new Receiver)
{
}

QtExecutionContext::~QtExecutionContext()
{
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
    destroy();
}

void QtExecutionContext::post(std::unique_ptr<detail::QtJob> job)
{
    {
        const std::lock_guard lock(mutex_);
        if (receiver_) {
            auto* event = new JobEvent(std::move(job));
            handingOver(event);
            QCoreApplication::postEvent(receiver_, event);
            return;
        }
    }
    // Destroyed outside the lock: releasing the job may post again.
    job.reset();
}

} // namespace sorvan
