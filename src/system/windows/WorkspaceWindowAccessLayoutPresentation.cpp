#include "system/windows/WorkspaceWindowAccess.h"

namespace sorvan {

Task<void> WorkspaceWindowAccess::presentWindowForLayout(WorkspaceWindowID id)
{
    // Until the actor can unhide, restore and raise a window itself, a layout asks for a
    // window that is already presentable: shown, not minimised, its application not hidden.
    co_await verifyDisplayStateOnActor(std::move(id), std::nullopt);
}

} // namespace sorvan
