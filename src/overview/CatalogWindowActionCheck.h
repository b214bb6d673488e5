#pragma once

#include "foundation/Task.h"
#include "model/AccessibilityWindowIdentity.h"
#include "model/LiveWindowCapabilities.h"
#include "model/LiveWindowID.h"

#include <memory>

namespace sorvan {

class WindowCatalog;

// Reads the window from the catalog anew and returns the accessibility identity to act on,
// after the checks in this order: the window is listed, is an application's, holds
// `capability`, keeps an accessibility identity. The first check that fails throws its
// OverviewApplicationActivationError.
Task<AccessibilityWindowIdentity> actionableCatalogWindow(std::shared_ptr<WindowCatalog> catalog, LiveWindowID id,
                                                          LiveWindowCapabilities capability);

} // namespace sorvan
