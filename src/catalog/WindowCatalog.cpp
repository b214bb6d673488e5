/*
 * Puts the catalog's tables behind an actor. Each operation packs its arguments and a shared_ptr
 * to the catalog into a closure, gives it to onActor, and returns the Task that brings back the
 * result. The closures do the work by calling tables_, which has no locking of its own, so any new
 * access to tables_ must go through onActor as well.
 */
#include "catalog/WindowCatalog.h"

#include "foundation/Clock.h"

namespace sorvan {

// The operations call shared_from_this, which throws std::bad_weak_ptr while no shared_ptr owns
// the catalog; none of them can therefore be started from this constructor.
WindowCatalog::WindowCatalog(const Executor& base, std::shared_ptr<const Clock> clock)
    : Actor(base)
    , clock_(std::move(clock))
{
}

Task<bool> WindowCatalog::apply(LiveWindowSourceResult result, WindowCatalogSourceID source, std::uint64_t generation)
{
    // The closure is mutable because it moves result out of its own capture, so its body can run
    // only once. The source is merely lent to the tables and stays in the closure until the body
    // ends.
    return onActor([self = shared_from_this(), result = std::move(result), source = std::move(source),
                    generation]() mutable {
        // The clock is read when the step runs, not when apply was called, so time spent waiting
        // for the strand is not hidden in the date.
        return self->tables_.apply(std::move(result), source, generation, self->clock_->now());
    });
}

Task<std::optional<LiveWindow>> WindowCatalog::updateBounds(WindowLayoutTarget target, WorkspaceRect rect)
{
    return onActor([self = shared_from_this(), target = std::move(target), rect] {
        return self->tables_.updateBounds(target, rect);
    });
}

Task<std::optional<LiveWindow>> WindowCatalog::removeWindow(LiveWindowID id)
{
    return onActor([self = shared_from_this(), id = std::move(id)] { return self->tables_.removeWindow(id); });
}

Task<void> WindowCatalog::ingest(WindowEnumerationSnapshot snapshot, WindowCatalogSourceID source)
{
    return onActor([self = shared_from_this(), snapshot = std::move(snapshot), source = std::move(source)]() mutable {
        self->tables_.ingest(std::move(snapshot), source);
    });
}

Task<void> WindowCatalog::markSourceStale(WindowCatalogSourceID source, std::uint64_t generation,
                                          LiveWindowSourceFailure failure)
{
    // Unlike in apply, nothing is moved out of the captures: the tables take both the source and
    // the failure by const reference.
    return onActor([self = shared_from_this(), source = std::move(source), generation, failure = std::move(failure)] {
        self->tables_.markSourceStale(source, generation, failure);
    });
}

Task<void> WindowCatalog::reconcile(LiveProcessIdentitySet runningProcesses, std::uint64_t generation)
{
    return onActor([self = shared_from_this(), runningProcesses = std::move(runningProcesses), generation] {
        self->tables_.reconcile(runningProcesses, generation);
    });
}

Task<std::uint64_t> WindowCatalog::latestGeneration() const
{
    // In a const method self is a shared_ptr to a const catalog, so a read can call only const
    // methods of tables_; a change made here by mistake would not compile.
    return onActor([self = shared_from_this()] { return self->tables_.latestGeneration(); });
}

Task<std::uint64_t> WindowCatalog::advanceGeneration()
{
    return onActor([self = shared_from_this()] { return self->tables_.advanceGeneration(); });
}

Task<bool> WindowCatalog::isSourceIdentityRegistered(LiveWindowSourceIdentity identity) const
{
    return onActor([self = shared_from_this(), identity = std::move(identity)] {
        return self->tables_.isSourceIdentityRegistered(identity);
    });
}

Task<std::vector<WindowCatalogDisplayEntry>> WindowCatalog::displayEntries() const
{
    return onActor([self = shared_from_this()] { return self->tables_.displayEntries(); });
}

Task<WindowCatalogTables::SourceStateMap> WindowCatalog::sourceStates() const
{
    // The lambda's return type is deduced as a value, so the reader gets its own map and holds no
    // reference into tables_ once the step is over.
    return onActor([self = shared_from_this()] { return self->tables_.sourceStates(); });
}

Task<WindowCatalog::DisplayState> WindowCatalog::displayState() const
{
    return onActor([self = shared_from_this()] {
        return DisplayState{self->tables_.displayEntries(), self->tables_.sourceStates()};
    });
}

Task<WindowCatalog::DisplayState> WindowCatalog::displayState(LiveProcessIdentity process) const
{
    return onActor([self = shared_from_this(), process = std::move(process)] {
        return DisplayState{self->tables_.displayEntries(process), self->tables_.sourceStates()};
    });
}

Task<WindowCatalogTables::SourceCoverageMap> WindowCatalog::sourceCoverage() const
{
    return onActor([self = shared_from_this()] { return self->tables_.sourceCoverage(); });
}

Task<std::optional<LiveWindow>> WindowCatalog::window(LiveWindowID id) const
{
    return onActor([self = shared_from_this(), id = std::move(id)] { return self->tables_.window(id); });
}

} // namespace sorvan
