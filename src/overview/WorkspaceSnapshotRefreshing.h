#pragma once

#include "foundation/Task.h"

namespace sorvan {

// Refreshes the pictures of the Scene cards. Does not fail. The program supplies none; the
// store runs without it.
class WorkspaceSnapshotRefreshing {
public:
    virtual ~WorkspaceSnapshotRefreshing() = default;

    virtual Task<void> refreshSnapshots() = 0;
};

} // namespace sorvan
