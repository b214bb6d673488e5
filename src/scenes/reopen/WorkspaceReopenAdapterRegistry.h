#pragma once

#include "model/ReopenDescriptorValidating.h"

namespace sorvan {

// The reopen adapters of the Scene coordinator. Accepts exactly two kinds of descriptor:
// "application-launch" (version 1, "launch-application-only") whose payload names the
// member's own application, and "finder-folder-window" (version 1, the Finder,
// "finder-location-url-and-new-window-id") whose payload holds a file URL.
class WorkspaceReopenAdapterRegistry : public ReopenDescriptorValidating {
public:
    // Throws WorkspaceLifecycleError::recoveryUnsupported with a resolved text for every
    // refusal, except a payload that does not decode, whose json::DecodeError passes unchanged.
    void validate(const ReopenDescriptor& descriptor) const override;
};

} // namespace sorvan
