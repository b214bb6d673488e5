#pragma once

#include "foundation/Task.h"
#include "model/FinderWindowPreviewIdentity.h"

namespace sorvan {

// Minimises or restores a file-manager window. Returns the collapsed state read back once it
// equals the one asked for; fails with FinderWindowControlFailure otherwise.
class FinderWindowMinimizing {
public:
    virtual ~FinderWindowMinimizing() = default;
    virtual Task<bool> setCollapsed(bool collapsed, FinderWindowPreviewIdentity identity) = 0;
};

} // namespace sorvan
