#pragma once

#include "foundation/Task.h"
#include "platform/SystemWorkspace.h"

#include <QUrl>

#include <exception>
#include <memory>

namespace sorvan::platform {

// A request to the system to open an application, whose answer may come on any thread, late,
// or never. Waiting for it never throws, so that it can race another wait (a bound); the
// system's error, if that was the answer, is thrown afterwards by `rethrowError`. A
// cancellation ends the wait at once: an open that never answers must not hold what waits.
class ApplicationOpenRequest {
public:
    static std::shared_ptr<ApplicationOpenRequest> start(SystemWorkspace& workspace, const QUrl& url,
                                                         OpenConfiguration configuration);

    Task<void> answered();
    // Throws the system's error when it answered with one; nothing before an answer.
    void rethrowError();

private:
    struct Answer;
    std::shared_ptr<Answer> answer_;
};

// Opens the application and waits for the system's answer, throwing its error.
Task<void> openApplicationAndWait(std::shared_ptr<SystemWorkspace> workspace, QUrl url,
                                  OpenConfiguration configuration);

} // namespace sorvan::platform
