/*
 * Names the loop state for drag traces from the calling thread and the flag setTracking stores.
 */
#include "session/pipeline/WorkspaceRunLoopMode.h"

namespace sorvan {

QString WorkspaceRunLoopMode::current() const
{
    if (!main_.isCurrent())
        return QStringLiteral("none");
    return tracking_.load(std::memory_order_relaxed) ? QStringLiteral("tracking") : QStringLiteral("default");
}

} // namespace sorvan
