#pragma once

#include "catalog/LiveWindowSourceResult.h"
#include "foundation/Task.h"

namespace sorvan {

// The source of the file manager's browser windows.
class FinderLiveWindowSourcing {
public:
    virtual ~FinderLiveWindowSourcing() = default;

    // One whole read. Never throws: a failed read is a failed result.
    virtual Task<LiveWindowSourceResult> loadObservations() = 0;
};

} // namespace sorvan
