#include "foundation/QtExecutionContext.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace sorvan {

namespace {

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
            QCoreApplication::postEvent(receiver_, new JobEvent(std::move(job)));
            return;
        }
    }
    // Destroyed outside the lock: releasing the job may post again.
    job.reset();
}

} // namespace sorvan
