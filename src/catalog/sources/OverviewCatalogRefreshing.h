#pragma once

#include "catalog/WindowEnumerationCoverage.h"
#include "catalog/sources/WindowCatalogRefreshProgress.h"
#include "foundation/Task.h"

#include <functional>
#include <optional>

namespace sorvan {

// How the overview has the live window catalog refreshed. The catalog's folder owns it,
// below the overview, so that the refresh can implement it; the composition root hands the
// refresh to the overview under it.
class OverviewCatalogRefreshing {
public:
    // Awaited before the refresh goes on. It is called from the refresh's own tasks, and from
    // both categories' at once: a receiver that touches main-actor state hops there itself.
    using Progress = std::function<Task<void>(WindowCatalogRefreshProgress progress)>;

    virtual ~OverviewCatalogRefreshing() = default;

    // processes: none refreshes everything; a set only the sources of those process
    // instances. Returns after the last report. Nothing of the refresh itself throws: a refused
    // result travels in a report; only an error the progress callback throws ends it early.
    virtual Task<void> refresh(std::optional<LiveProcessIdentitySet> processes, Progress progress) = 0;
};

} // namespace sorvan
