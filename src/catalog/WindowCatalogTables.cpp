/*
 * Holds the live windows by id, with indexes that lead from native and source identities back to
 * that id. A refresh result enters through apply, which drops it if its generation is not the
 * latest, and otherwise passes it to ingest or, for a failed read, to markSourceStale, then
 * records the source's state. The maps describe the same windows from different sides, so a change
 * to one has to be followed in the others; store, registerSourceIdentity and removeWindow do this.
 */
#include "catalog/WindowCatalogTables.h"

namespace sorvan {

namespace {

// Removes the index entry of `identity` when it points at `id`: an entry is removed only by
// the window it points at.
template <class Index, class Identity>
void unregisterIdentity(Index& index, const std::optional<Identity>& identity, const LiveWindowID& id)
{
    if (!identity)
        return;
    const auto entry = index.find(*identity);
    // If the identity of window A has since been registered to window B, removing A finds B's id
    // here and leaves the entry alone.
    if (entry != index.end() && entry->second == id)
        index.erase(entry);
}

// An entry already there is overwritten, so the last registration wins; an absent identity enters
// nothing.
template <class Index, class Identity>
void registerIdentity(Index& index, const std::optional<Identity>& identity, const LiveWindowID& id)
{
    if (identity)
        index.insert_or_assign(*identity, id);
}

} // namespace

// Works on its own copy and changes the id alone; the indexes still know the window under its
// former id.
LiveWindow rekeyed(LiveWindow window, const LiveWindowID& id)
{
    window.id = id;
    return window;
}

// Returns true for a dropped result and false for one taken in. The generation is compared for
// equality, not order: with 5 as the latest, results numbered 4 and 6 are both dropped.
bool WindowCatalogTables::apply(LiveWindowSourceResult result, const WindowCatalogSourceID& source,
                                std::uint64_t generation, const QDateTime& now)
{
    // The newest refresh wins: a result of an older one that arrives late is dropped.
    if (generation != latestGeneration_)
        return true;
    LiveWindowSourceResult::Case taken = std::move(result).cases();
    if (auto* bare = std::get_if<LiveWindowSourceResult::Snapshot>(&taken)) {
        ingest(WindowEnumerationSnapshot{std::move(bare->observations), WindowEnumerationCoverage::unknownDefault(),
                                         QUuid::createUuid(), now, {}, {}, {}},
               source);
        // Written only after ingest has returned. When ingest throws, the source keeps the state
        // it had before.
        sourceStates_.insert_or_assign(source, WindowCatalogSourceState::current(generation));
    } else if (auto* full = std::get_if<LiveWindowSourceResult::Enumeration>(&taken)) {
        // The first failure is copied out now because the whole snapshot is moved into ingest
        // below.
        std::optional<LiveWindowSourceFailure> firstFailure;
        if (!full->snapshot.failures.empty())
            firstFailure = full->snapshot.failures.front();
        ingest(std::move(full->snapshot), source);
        // A read with failures is still ingested, yet its source counts as stale: failures a and b
        // in generation 5 give stale(5, a).
        sourceStates_.insert_or_assign(source, firstFailure
                                                   ? WindowCatalogSourceState::stale(generation, std::move(*firstFailure))
                                                   : WindowCatalogSourceState::current(generation));
    } else {
        markSourceStale(source, generation, std::get<LiveWindowSourceResult::Failed>(taken).failure);
    }
    return false;
}

// Keeps the windows of the source, with their ids and bounds, but marks them stale, makes their
// listing eligibility unknown and resets their capabilities. A source without registered
// identities has no window to mark and still gets its stale state.
void WindowCatalogTables::markSourceStale(const WindowCatalogSourceID& source, std::uint64_t generation,
                                          const LiveWindowSourceFailure& failure)
{
    if (const auto identities = sourceIdentities_.find(source); identities != sourceIdentities_.end()) {
        std::optional<QString> reason; // looked up once, for the first window it marks
        for (const LiveWindowSourceIdentity& identity : identities->second) {
            const auto entry = windowBySourceIdentity_.find(identity);
            if (entry == windowBySourceIdentity_.end())
                continue;
            const auto stored = windowsByID_.find(entry->second);
            if (stored == windowsByID_.end())
                continue;
            if (!reason)
                reason = failure.message();
            LiveWindow& window = stored->second;
            window.readState = LiveWindowReadState::stale(*reason);
            window.listingEligibility = WindowListingEligibility::unknown(*reason);
            window.capabilities = {};
        }
    }
    sourceStates_.insert_or_assign(source, WindowCatalogSourceState::stale(generation, failure));
}

// Takes the window out of all the maps that mention it and returns it. The id passed in must not
// refer into these tables, since it is read again after the record has been moved out and index
// entries have been erased.
std::optional<LiveWindow> WindowCatalogTables::removeWindow(const LiveWindowID& id)
{
    auto node = windowsByID_.extract(id);
    if (node.empty())
        return std::nullopt;
    LiveWindow removed = std::move(node.mapped());
    unregisterIdentities(removed);
    // The extracted node keeps the set of identities alive while their entries are erased
    // elsewhere. An identity is erased from the set of each source, because the reverse index does
    // not say which source reported it.
    if (auto identities = sourceIdentitiesByWindow_.extract(id); !identities.empty()) {
        for (const LiveWindowSourceIdentity& identity : identities.mapped()) {
            windowBySourceIdentity_.erase(identity);
            for (auto& [source, set] : sourceIdentities_)
                set.erase(identity);
        }
    }
    // Ownership is stored in both directions, so the member's entry goes too; otherwise the member
    // would stay bound to a window that is gone.
    if (auto ownership = ownershipByWindow_.extract(id); !ownership.empty())
        windowByMember_.erase(WorkspaceMemberBindingKey{ownership.mapped().workspaceID, ownership.mapped().memberID});
    return removed;
}

// Searches all windows, as a target is matched by its own rule and not by id. Only the first match
// found is changed, and the copy returned holds the standardized bounds, which may differ from
// rect.
std::optional<LiveWindow> WindowCatalogTables::updateBounds(const WindowLayoutTarget& target, const WorkspaceRect& rect)
{
    for (auto& [id, window] : windowsByID_) {
        if (target.matches(window)) {
            window.bounds = rect.standardized();
            return window;
        }
    }
    return std::nullopt;
}

std::vector<WindowCatalogDisplayEntry> WindowCatalogTables::displayEntries() const
{
    std::vector<WindowCatalogDisplayEntry> entries;
    entries.reserve(windowsByID_.size());
    for (const auto& [id, window] : windowsByID_) {
        const auto ownership = ownershipByWindow_.find(id);
        entries.push_back({window, ownership == ownershipByWindow_.end() ? std::nullopt
                                                                         : std::optional(ownership->second)});
    }
    return entries;
}

std::vector<WindowCatalogDisplayEntry> WindowCatalogTables::displayEntries(const LiveProcessIdentity& process) const
{
    std::vector<WindowCatalogDisplayEntry> entries;
    for (const auto& [id, window] : windowsByID_) {
        // Compares the whole process identity, so windows of an earlier launch are left out even
        // if the process identifier is the same.
        if (window.process != process)
            continue;
        const auto ownership = ownershipByWindow_.find(id);
        entries.push_back({window, ownership == ownershipByWindow_.end() ? std::nullopt
                                                                         : std::optional(ownership->second)});
    }
    return entries;
}

std::optional<LiveWindow> WindowCatalogTables::window(const LiveWindowID& id) const
{
    const auto stored = windowsByID_.find(id);
    return stored == windowsByID_.end() ? std::nullopt : std::optional(stored->second);
}

// With stored null the record is new, and its id must not be in windowsByID_ yet, since emplace
// would keep the old window. Otherwise stored points at the window in the map and the record must
// carry the same id, because the map's key does not change.
void WindowCatalogTables::store(LiveWindow record, LiveWindow* stored)
{
    if (!stored) {
        registerIdentities(record);
        const LiveWindowID id = record.id;
        windowsByID_.emplace(id, std::move(record));
        return;
    }
    // The stored window's identities are entered with its id, so unregistering an identity
    // that the record keeps and registering it again would end with the same entry: only the
    // identities that change are touched.
    const LiveWindowID& id = stored->id;
    // Must run before the assignment below overwrites the old identities. A change from X to Y
    // erases X and enters Y; a change from X to none only erases X.
    if (stored->accessibilityIdentity != record.accessibilityIdentity) {
        unregisterIdentity(windowByAccessibilityIdentity_, stored->accessibilityIdentity, id);
        registerIdentity(windowByAccessibilityIdentity_, record.accessibilityIdentity, id);
    }
    if (stored->windowServerIdentity != record.windowServerIdentity) {
        unregisterIdentity(windowByServerIdentity_, stored->windowServerIdentity, id);
        registerIdentity(windowByServerIdentity_, record.windowServerIdentity, id);
    }
    *stored = std::move(record);
}

void WindowCatalogTables::unregisterIdentities(const LiveWindow& window)
{
    unregisterIdentity(windowByAccessibilityIdentity_, window.accessibilityIdentity, window.id);
    unregisterIdentity(windowByServerIdentity_, window.windowServerIdentity, window.id);
}

void WindowCatalogTables::registerIdentities(const LiveWindow& window)
{
    registerIdentity(windowByAccessibilityIdentity_, window.accessibilityIdentity, window.id);
    registerIdentity(windowByServerIdentity_, window.windowServerIdentity, window.id);
}

void WindowCatalogTables::registerSourceIdentity(const LiveWindowSourceIdentity& identity, const LiveWindowID& id)
{
    // try_emplace leaves an existing entry as it is, so when nothing was inserted entry->second
    // still names the window that held the identity before.
    const auto [entry, inserted] = windowBySourceIdentity_.try_emplace(identity, id);
    if (!inserted) {
        if (entry->second == id)
            return; // seen again: already in the window's reverse set
        // The ingest checks let no identity move to another window; should one, the reverse
        // index follows it.
        if (const auto previous = sourceIdentitiesByWindow_.find(entry->second); previous != sourceIdentitiesByWindow_.end())
            previous->second.erase(identity);
        entry->second = id;
    }
    // Creates the window's set on its first identity. removeWindow depends on this set to find the
    // entries it must erase.
    sourceIdentitiesByWindow_[id].insert(identity);
}

// Removes a window while a read is being taken in, and also takes its identities out of working,
// the caller's own set, which removeWindow does not know about.
void WindowCatalogTables::removeWindowOfRead(const LiveWindowID& id, LiveWindowSourceIdentitySet& working)
{
    const auto identities = sourceIdentitiesByWindow_.find(id);
    // A copy, because removeWindow extracts this very set from the map and destroys it.
    const LiveWindowSourceIdentitySet dropped =
        identities == sourceIdentitiesByWindow_.end() ? LiveWindowSourceIdentitySet() : identities->second;
    removeWindow(id);
    for (const LiveWindowSourceIdentity& identity : dropped)
        working.erase(identity);
}

} // namespace sorvan
