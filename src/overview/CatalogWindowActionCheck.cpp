/*
 * Gates window actions on a fresh catalog entry, turning each unmet condition into its own error.
 */
#include "overview/CatalogWindowActionCheck.h"

#include "catalog/WindowCatalog.h"
#include "overview/OverviewApplicationActivationError.h"

namespace sorvan {

Task<AccessibilityWindowIdentity> actionableCatalogWindow(std::shared_ptr<WindowCatalog> catalog, LiveWindowID id,
                                                          LiveWindowCapabilities capability)
{
    // The by-value catalog pointer lives in the coroutine's frame, so the catalog outlasts this
    // wait. The checks below judge this one result; later catalog changes go unnoticed.
    const std::optional<LiveWindow> window = co_await catalog->window(id);
    if (!window)
        throw OverviewApplicationActivationError::windowNotFound(id);
    if (window->kind != LiveWindowKind::application)
        throw OverviewApplicationActivationError::notApplication(id);
    if (!window->capabilities.contains(capability))
        throw OverviewApplicationActivationError::capabilityUnavailable(id);
    if (!window->accessibilityIdentity)
        throw OverviewApplicationActivationError::accessibilityIdentityUnavailable(id);
    co_return *window->accessibilityIdentity;
}

} // namespace sorvan
