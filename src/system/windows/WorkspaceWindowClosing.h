#pragma once

#include "foundation/Task.h"
#include "model/AccessibilityWindowIdentity.h"

namespace sorvan {

// The window-control actor's close, as the overview's window closer holds it: presses the
// close button of the live-catalog window the identity names and returns once the window is
// gone; throws WorkspaceControlError when it is not retained, has no close button or stays.
class WorkspaceWindowClosing {
public:
    virtual ~WorkspaceWindowClosing() = default;

    virtual Task<void> close(AccessibilityWindowIdentity identity) = 0;
};

} // namespace sorvan
