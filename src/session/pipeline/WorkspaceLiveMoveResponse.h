#pragma once

#include "session/pipeline/WorkspaceLiveMoveRequest.h"
#include "system/windows/records/WorkspaceMoveObservation.h"

#include <cstdint>
#include <exception>
#include <variant>

namespace sorvan {

// The result of one batch, as the main thread receives it.
struct WorkspaceLiveMoveResponse {
    WorkspaceLiveMoveRequest request;
    double waitingSince = 0;     // since when the request's slot had been occupied
    double workerStartedAt = 0;  // when the worker took the request
    // What the batch move returned, or the error it threw.
    std::variant<WorkspaceMoveObservation, std::exception_ptr> result;
    std::int64_t producerCompleted = 0;  // the queue's results of this generation, this one counted
    std::int64_t uiCoalesced = 0;        // the queue's results of this generation that replaced one
    double uiWaitingSince = 0;           // since when a result has been waiting for the main thread

    // The observation of a success; null for a failure.
    const WorkspaceMoveObservation* observation() const { return std::get_if<WorkspaceMoveObservation>(&result); }
    // The error of a failure; null for a success.
    std::exception_ptr failure() const
    {
        const auto* error = std::get_if<std::exception_ptr>(&result);
        return error ? *error : nullptr;
    }
};

} // namespace sorvan
