#pragma once

#include "model/ReopenDescriptorValidating.h"
#include "platform/SystemWorkspace.h"
#include "scenes/reopen/WorkspaceApplicationLaunching.h"

#include <memory>

namespace sorvan {

// The reopen adapters of the Scene coordinator. Accepts exactly two kinds of descriptor:
// "application-launch" (version 1, "launch-application-only") whose payload names the
// member's own application, and "finder-folder-window" (version 1, the Finder,
// "finder-location-url-and-new-window-id") whose payload holds a file URL. Launches the
// application of a valid descriptor through the system workspace. A value: copies share the
// workspace.
class WorkspaceReopenAdapterRegistry : public ReopenDescriptorValidating, public WorkspaceApplicationLaunching {
public:
    // For validation only: a launch fails with std::logic_error.
    WorkspaceReopenAdapterRegistry() = default;
    explicit WorkspaceReopenAdapterRegistry(std::shared_ptr<platform::SystemWorkspace> workspace);

    // Throws WorkspaceLifecycleError::recoveryUnsupported with a resolved text for every
    // refusal, except a payload that does not decode, whose json::DecodeError passes unchanged.
    void validate(const ReopenDescriptor& descriptor) const override;

    // Validates the descriptor, finds the installed application of its bundle identifier
    // (WorkspaceLifecycleError::unavailable when there is none) and asks the system to open
    // it without activating it, also when it runs already; the system's error passes
    // unchanged. Only the bundle identifier is taken from the descriptor: the location to
    // open is the system's, and nothing is run through a shell.
    Task<void> launchApplication(ReopenDescriptor descriptor) const override;

private:
    static Task<void> launch(WorkspaceReopenAdapterRegistry registry, ReopenDescriptor descriptor);

    std::shared_ptr<platform::SystemWorkspace> workspace_;
};

} // namespace sorvan
