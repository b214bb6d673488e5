/*
 * Closes a window in two awaited steps: the catalog check yields an accessibility identity, which
 * window control then uses to close it.
 */
#include "overview/CatalogApplicationCloser.h"

#include "overview/CatalogWindowActionCheck.h"
#include "system/windows/WorkspaceWindowClosing.h"

namespace sorvan {

CatalogApplicationCloser::CatalogApplicationCloser(std::shared_ptr<WindowCatalog> catalog,
                                                   std::shared_ptr<WorkspaceWindowClosing> windowAccess)
    : catalog_(std::move(catalog))
    , windowAccess_(std::move(windowAccess))
{
}

Task<void> CatalogApplicationCloser::close(LiveWindowID windowID)
{
    // Held for the whole call: the closer may be dropped while it waits.
    const std::shared_ptr<WorkspaceWindowClosing> windowAccess = windowAccess_;
    // A failed check throws out of here before close is called. Only the local pointer is used
    // after the wait, not the members.
    AccessibilityWindowIdentity identity =
        co_await actionableCatalogWindow(catalog_, windowID, LiveWindowCapabilities::close);
    co_await windowAccess->close(std::move(identity));
}

} // namespace sorvan
