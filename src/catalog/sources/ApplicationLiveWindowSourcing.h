#pragma once

#include "catalog/LiveWindowSourceResult.h"
#include "catalog/WindowCatalogSourceID.h"
#include "catalog/WindowEnumerationCoverage.h"
#include "foundation/Hash.h"
#include "foundation/Task.h"

#include <functional>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace sorvan {

// One application's result, as the application source hands it out.
struct ApplicationLiveWindowResult {
    WindowCatalogSourceID source;
    LiveWindowSourceResult result;

    friend bool operator==(const ApplicationLiveWindowResult&, const ApplicationLiveWindowResult&) = default;
};

// What one read of the application source did.
struct ApplicationLiveWindowRead {
    // The source of every application it read.
    std::unordered_set<WindowCatalogSourceID, Hash> sources;
    // Every result, in reading order: the same ones handed to the per-application callback.
    std::vector<ApplicationLiveWindowResult> results;
    // Every running application the system listed, whatever was read: the catalog drops the
    // windows of processes that are not among them.
    LiveProcessIdentitySet runningProcesses;
};

// The source of other applications' windows, one result per application process.
class ApplicationLiveWindowSourcing {
public:
    // Called once per application read, in reading order; the read waits for it before it
    // goes on with the next application.
    using ResultCallback = std::function<Task<void>(WindowCatalogSourceID source, LiveWindowSourceResult result)>;

    virtual ~ApplicationLiveWindowSourcing() = default;

    // processes: none reads every application the source chooses; a set reads only those of
    // them whose process instance is in it. Never throws: a failed read is a failed result.
    virtual Task<ApplicationLiveWindowRead> loadObservations(std::optional<LiveProcessIdentitySet> processes,
                                                             ResultCallback onResult) = 0;
};

} // namespace sorvan
