/*
 * Reads the pointer and the change count from services that may be absent, falling back or
 * returning an empty optional.
 */
#include "session/views/WorkspaceSessionServices.h"

#include "platform/MouseState.h"
#include "platform/ScreenMapping.h"

#include <QCursor>

namespace sorvan {

WorkspacePoint currentPointerLocation(const WorkspaceSessionServices& services)
{
    if (services.pointerLocation)
        return services.pointerLocation();
    if (services.mouseState)
        return services.mouseState->mouseLocation();
    // The last resort relies on screenMapping being set, which is not checked here.
    return services.screenMapping->fromQt(QCursor::pos());
}

std::optional<std::uint64_t> windowServerChangeCount(const WorkspaceSessionServices& services)
{
    if (!services.windowServerChanges)
        return std::nullopt;
    return services.windowServerChanges();
}

} // namespace sorvan
