#pragma once

#include "foundation/Task.h"
#include "model/FinderWindowPreviewIdentity.h"

namespace sorvan {

// Closes a file-manager window. Returns only once the file manager no longer lists it; fails
// with FinderWindowControlFailure otherwise.
class FinderWindowClosing {
public:
    virtual ~FinderWindowClosing() = default;
    virtual Task<void> close(FinderWindowPreviewIdentity identity) = 0;
};

} // namespace sorvan
