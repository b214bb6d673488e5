#pragma once

#include "catalog/LiveWindowSourceFailure.h"
#include "catalog/LiveWindowSourceIdentity.h"
#include "catalog/LiveWindowSourceResult.h"
#include "catalog/WindowCatalogDisplayEntry.h"
#include "catalog/WindowCatalogSourceID.h"
#include "catalog/WindowCatalogTables.h"
#include "catalog/WindowEnumerationCoverage.h"
#include "catalog/WindowEnumerationSnapshot.h"
#include "foundation/Actor.h"
#include "foundation/Geometry.h"
#include "model/LiveWindow.h"
#include "model/LiveWindowID.h"
#include "model/WindowLayoutTarget.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace sorvan {

class Clock;

// The one registry of live windows: every window of another application or of the file
// manager that a source reported, under a stable LiveWindowID, refreshed in numbered
// generations (the rules are WindowCatalogTables'). Every operation and read runs on the
// actor's strand in one step, so a result is taken in whole before any reader sees the
// tables. Owned by shared_ptr: each operation holds the catalog until its body has run.
class WindowCatalog : public Actor, public std::enable_shared_from_this<WindowCatalog> {
public:
    // The windows and the sources' states as they were at one instant.
    struct DisplayState {
        std::vector<WindowCatalogDisplayEntry> entries;
        WindowCatalogTables::SourceStateMap sourceStates;
    };

    // clock: dates the snapshots made of bare observations.
    WindowCatalog(const Executor& base, std::shared_ptr<const Clock> clock);

    // Takes in one source's result of a refresh generation; true when it was dropped because
    // the generation is not the latest. Throws WindowCatalogError when the read is refused,
    // and then nothing has changed.
    Task<bool> apply(LiveWindowSourceResult result, WindowCatalogSourceID source, std::uint64_t generation);
    // The updated window, or nothing when the target names none.
    Task<std::optional<LiveWindow>> updateBounds(WindowLayoutTarget target, WorkspaceRect rect);
    // The removed window, or nothing when no window has that id.
    Task<std::optional<LiveWindow>> removeWindow(LiveWindowID id);
    // Throws WindowCatalogError when the read is refused; then nothing has changed.
    Task<void> ingest(WindowEnumerationSnapshot snapshot, WindowCatalogSourceID source);
    Task<void> markSourceStale(WindowCatalogSourceID source, std::uint64_t generation, LiveWindowSourceFailure failure);
    // Drops the windows of processes that have ended; run at the end of each refresh.
    Task<void> reconcile(LiveProcessIdentitySet runningProcesses, std::uint64_t generation);

    Task<std::uint64_t> latestGeneration() const;
    // Starts a refresh: the next generation (wrapping), from now on the only one taken in.
    Task<std::uint64_t> advanceGeneration();

    Task<bool> isSourceIdentityRegistered(LiveWindowSourceIdentity identity) const;
    // Every stored window with its ownership, in no particular order.
    Task<std::vector<WindowCatalogDisplayEntry>> displayEntries() const;
    Task<WindowCatalogTables::SourceStateMap> sourceStates() const;
    // Both in one step, so no change falls between them.
    Task<DisplayState> displayState() const;
    // The same for the windows of one process instance alone, with every source's state.
    Task<DisplayState> displayState(LiveProcessIdentity process) const;
    Task<WindowCatalogTables::SourceCoverageMap> sourceCoverage() const;
    Task<std::optional<LiveWindow>> window(LiveWindowID id) const;

private:
    std::shared_ptr<const Clock> clock_;
    WindowCatalogTables tables_;
};

} // namespace sorvan
