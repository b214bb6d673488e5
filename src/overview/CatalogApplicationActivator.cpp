/*
 * Raises a window in two awaited steps: the catalog check yields an accessibility identity, which
 * is then handed to window control.
 */
#include "overview/CatalogApplicationActivator.h"

#include "overview/CatalogWindowActionCheck.h"
#include "system/windows/WorkspaceWindowRaising.h"

namespace sorvan {

CatalogApplicationActivator::CatalogApplicationActivator(std::shared_ptr<WindowCatalog> catalog,
                                                         std::shared_ptr<WorkspaceWindowRaising> windowAccess)
    : catalog_(std::move(catalog))
    , windowAccess_(std::move(windowAccess))
{
}

Task<void> CatalogApplicationActivator::activate(LiveWindowID windowID)
{
    // Held for the whole call: the activator may be dropped while it waits.
    const std::shared_ptr<WorkspaceWindowRaising> windowAccess = windowAccess_;
    // If the check throws, raise is never reached. The catalog pointer is copied into the check's
    // parameter, so no member is read after this wait.
    AccessibilityWindowIdentity identity =
        co_await actionableCatalogWindow(catalog_, windowID, LiveWindowCapabilities::raise);
    co_await windowAccess->raise(std::move(identity));
}

} // namespace sorvan
