#pragma once

#include "foundation/Task.h"
#include "system/finder/FinderProcessResolutionResult.h"

namespace sorvan {

// Settles which running process is the file manager. Never throws: a missing or ambiguous
// process is an unavailable result. Each call reads afresh.
class FinderProcessResolving {
public:
    virtual ~FinderProcessResolving() = default;

    virtual Task<FinderProcessResolutionResult> resolve() = 0;
};

} // namespace sorvan
