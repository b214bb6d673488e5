#pragma once

#include "foundation/Task.h"
#include "model/ReopenDescriptor.h"

namespace sorvan {

// Brings a Scene member's application back from its reopen descriptor. Called on the main
// actor; returns once the system has opened the application (not once it shows a window) and
// throws when it cannot be opened (WorkspaceApplicationNotInstalledError when it is not
// installed).
class WorkspaceApplicationLaunching {
public:
    virtual ~WorkspaceApplicationLaunching() = default;

    virtual Task<void> launchApplication(ReopenDescriptor descriptor) const = 0;
};

} // namespace sorvan
