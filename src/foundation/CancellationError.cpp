/*
 * Identifies a cancellation as an error and recognises one in a captured exception by rethrowing
 * it and matching its type.
 */
#include "foundation/CancellationError.h"

#include <asio/error.hpp>

#include <system_error>

namespace sorvan {

QString CancellationError::domain() const
{
    return QStringLiteral("Sorvan.Cancellation");
}

long long CancellationError::code() const
{
    return 1;
}

L10n::Message CancellationError::localizedDescription() const
{
    return {QStringLiteral("操作已取消")};
}

bool isCancellation(const std::exception_ptr& error)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so no error answers false first.
    if (!error)
        return false;
    try {
        // The catch by reference also matches subclasses of CancellationError.
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return true;
    } catch (const std::system_error& systemError) {
        return systemError.code() == asio::error::operation_aborted;
    } catch (...) {
        return false;
    }
}

} // namespace sorvan
