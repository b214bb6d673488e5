/*
 * Turns the workspace's callback into something a coroutine can await. The callback and the
 * request share one Answer; the callback fills it and opens its gate, which ends the wait in
 * answered, and rethrowError then reports the outcome. Requests must come from start, since the
 * other methods dereference the answer it creates.
 */
#include "platform/ApplicationOpenRequest.h"

#include "foundation/Gate.h"

#include <mutex>
#include <utility>

namespace sorvan::platform {

// The system's answer, kept until the waiting side takes it; the first one counts.
struct ApplicationOpenRequest::Answer {
    Gate answered;
    std::mutex lock;
    bool came = false;
    std::exception_ptr error;
};

std::shared_ptr<ApplicationOpenRequest> ApplicationOpenRequest::start(SystemWorkspace& workspace, const QUrl& url,
                                                                      OpenConfiguration configuration)
{
    auto request = std::make_shared<ApplicationOpenRequest>();
    request->answer_ = std::make_shared<Answer>();
    // The callback holds the Answer, not the request, so a late answer still has somewhere to go
    // after the request is gone.
    workspace.openApplication(url, configuration,
                              [answer = request->answer_](std::optional<RunningApplication>, std::exception_ptr error) {
                                  {
                                      const std::lock_guard hold(answer->lock);
                                      if (answer->came)
                                          return;
                                      answer->came = true;
                                      answer->error = std::move(error);
                                  }
                                  // Opened only once the error is stored, so a woken waiter finds
                                  // it.
                                  answer->answered.open();
                              });
    return request;
}

Task<void> ApplicationOpenRequest::answered()
{
    // This reference keeps the gate alive while the coroutine is suspended.
    const std::shared_ptr<Answer> answer = answer_;
    co_await answer->answered.wait();
}

void ApplicationOpenRequest::rethrowError()
{
    std::exception_ptr error;
    {
        const std::lock_guard hold(answer_->lock);
        // Copied, not moved, so a repeated call throws again.
        error = answer_->error;
    }
    if (error)
        std::rethrow_exception(error);
}

Task<void> openApplicationAndWait(std::shared_ptr<SystemWorkspace> workspace, QUrl url,
                                  OpenConfiguration configuration)
{
    const std::shared_ptr<ApplicationOpenRequest> request =
        ApplicationOpenRequest::start(*workspace, url, configuration);
    co_await request->answered();
    request->rethrowError();
}

} // namespace sorvan::platform
