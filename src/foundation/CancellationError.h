#pragma once

#include "foundation/Error.h"

#include <exception>

namespace sorvan {

// Thrown by cancellable waits (Clock::sleep, Gate::wait, checkCancellation) when the task
// has been cancelled. Catch it by type to tell a cancellation from a failure. An operation
// that is stopped part-way may throw a subclass that says what it had done by then.
class CancellationError : public Error {
public:
    QString domain() const override;
    long long code() const override;
    L10n::Message localizedDescription() const override;
};

// True for CancellationError, and for Asio's own report of an aborted operation
// (operation_aborted), which a raw Asio operation throws when its task is cancelled.
bool isCancellation(const std::exception_ptr& error);

} // namespace sorvan
