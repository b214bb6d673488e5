#pragma once

#include "foundation/Task.h"
#include "model/FinderWindowPreviewIdentity.h"

namespace sorvan {

// Makes a file-manager window fill the visible frame of its screen (true), or gives it back
// the frame it had before (false). Returns once the frame is verified; fails with
// FinderWindowControlFailure otherwise.
class FinderWindowMaximizing {
public:
    virtual ~FinderWindowMaximizing() = default;
    virtual Task<void> setMaximized(bool maximized, FinderWindowPreviewIdentity identity) = 0;
};

} // namespace sorvan
