#include "session/views/WorkspaceSessionPacedRead.h"

namespace sorvan {

bool WorkspaceSessionPacedRead::claim(double now, const std::function<std::optional<std::uint64_t>()>& changes)
{
    if (lastRead_) {
        const double since = now - *lastRead_;
        if (due_ == Due::after ? !(since > spacing_) : !(since >= spacing_))
            return false;
    }
    const std::optional<std::uint64_t> count = changes();
    // Nothing read last time can have changed while the window server did not.
    if (lastRead_ && count && readAtChange_ == count)
        return false;
    lastRead_ = now;
    readAtChange_ = count;
    return true;
}

bool WorkspaceSessionPacedRead::noteFailure(const QString& failure)
{
    if (failure == lastFailure_)
        return false;
    lastFailure_ = failure;
    return true;
}

} // namespace sorvan
