#pragma once

#include "catalog/sources/RunningApplicationSnapshot.h"
#include "foundation/Task.h"

#include <vector>

namespace sorvan {

// Which applications run: the application source chooses among them and hands the refresh
// the whole list, from which the catalog drops the windows of ended processes.
class RunningApplicationSnapshotProviding {
public:
    virtual ~RunningApplicationSnapshotProviding() = default;

    // In the system's order; never fails.
    virtual Task<std::vector<RunningApplicationSnapshot>> snapshots() = 0;
};

} // namespace sorvan
