#include "session/views/WorkspaceSessionPresentation.h"

#include "session/views/WorkspaceSessionTasks.h"

#include <exception>
#include <utility>

namespace sorvan {

void WorkspaceSessionPresentation::start(const std::function<TaskHandle<void>()>& spawnPresentation)
{
    if (task_)
        task_->cancel();
    task_ = spawnPresentation();
    ending_ = false;
}

void WorkspaceSessionPresentation::adopt(std::optional<TaskHandle<void>> task)
{
    task_ = std::move(task);
}

Task<void> WorkspaceSessionPresentation::end()
{
    if (!task_)
        co_return;
    const TaskHandle<void> presenting = *task_;
    presenting.cancel();
    ending_ = true;
    // A cancelled wait leaves too, but never with the focus level held for a presentation
    // that is ending anyway.
    std::exception_ptr cancelled;
    try {
        co_await WorkspaceSessionTasks::waitForEnd(presenting);
    } catch (...) {
        cancelled = std::current_exception();
    }
    // The Scene shown again meanwhile has a presentation of its own, not this wait's to forget.
    if (task_ == presenting) {
        task_.reset();
        ending_ = false;
    }
    if (cancelled)
        std::rethrow_exception(cancelled);
}

Task<void> WorkspaceSessionPresentation::awaitEnd() const
{
    if (!task_)
        co_return;
    const TaskHandle<void> presenting = *task_;
    co_await WorkspaceSessionTasks::waitForEnd(presenting);
}

} // namespace sorvan
