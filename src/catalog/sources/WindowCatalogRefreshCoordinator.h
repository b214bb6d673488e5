#pragma once

#include "catalog/WindowCatalog.h"
#include "catalog/sources/ApplicationLiveWindowSourcing.h"
#include "catalog/sources/FinderLiveWindowSourcing.h"
#include "catalog/sources/OverviewCatalogRefreshing.h"

#include <memory>

namespace sorvan {

// One refresh of the live window catalog: it takes the catalog's next generation, reads the
// file manager's and the applications' windows at the same time, hands every result to the
// catalog under that generation, lets the catalog drop the windows of ended processes, and
// reports per category. A newer refresh supersedes an older one still running: the catalog
// drops whatever the older one hands it afterwards, yet the older one still sends all its
// reports.
//
// The refresh leaves the caller's executor at once: it and the sources' reads run on the
// shared executor of the actors, so building the observations, their texts and their order
// never weighs on the main actor. The reports are called there too (a receiver hops to its
// own actor itself), and the caller resumes on its own executor.
//
// A plain value without state of its own (the generation lives in the catalog): copies are
// interchangeable, and a refresh keeps what it uses alive until it returns.
class WindowCatalogRefreshCoordinator final : public OverviewCatalogRefreshing {
public:
    // executor: the actors' shared executor, where every refresh runs.
    WindowCatalogRefreshCoordinator(Executor executor, std::shared_ptr<WindowCatalog> catalog,
                                    std::shared_ptr<FinderLiveWindowSourcing> finderSource,
                                    std::shared_ptr<ApplicationLiveWindowSourcing> applicationSource);

    // The file-manager category is reported once, complete; the applications' once per
    // application read (not complete, after its result was handed to the catalog), then once
    // complete, after the ended processes were dropped. A catalog that refuses a result
    // reports its error in the report that follows; a source's failed read is no error here,
    // the catalog records it as that source's state. The file manager is read only when the
    // set, if any, holds a process with its bundle identifier; no application of the set is.
    Task<void> refresh(std::optional<LiveProcessIdentitySet> processes, Progress progress) override;

private:
    Executor executor_;
    std::shared_ptr<WindowCatalog> catalog_;
    std::shared_ptr<FinderLiveWindowSourcing> finderSource_;
    std::shared_ptr<ApplicationLiveWindowSourcing> applicationSource_;
};

} // namespace sorvan
