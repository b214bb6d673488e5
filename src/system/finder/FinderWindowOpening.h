#pragma once

#include "foundation/Task.h"
#include "model/FinderWindowPreviewIdentity.h"

namespace sorvan {

// Brings a file-manager window to the front, with the file manager the frontmost application.
// Returns only once that was read back; fails with FinderWindowControlFailure otherwise.
class FinderWindowOpening {
public:
    virtual ~FinderWindowOpening() = default;
    virtual Task<void> open(FinderWindowPreviewIdentity identity) = 0;
};

} // namespace sorvan
