#pragma once

#include "foundation/Task.h"
#include "model/AccessibilityWindowIdentity.h"

namespace sorvan {

// The window-control actor's raise, as the overview's activator holds it: resolves the
// live-catalog window the identity names to the window it retains, shows it (unhides its
// application, restores it from minimised), then brings it to the front with its application
// active, verified, with no checkpoint; throws
// WorkspaceControlError when it is not retained or the raise fails.
class WorkspaceWindowRaising {
public:
    virtual ~WorkspaceWindowRaising() = default;

    virtual Task<void> raise(AccessibilityWindowIdentity identity) = 0;
};

} // namespace sorvan
