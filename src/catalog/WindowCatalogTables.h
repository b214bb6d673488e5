#pragma once

#include "catalog/LiveWindowSourceIdentity.h"
#include "catalog/LiveWindowSourceResult.h"
#include "catalog/WindowCatalogDisplayEntry.h"
#include "catalog/WindowCatalogSourceID.h"
#include "catalog/WindowCatalogSourceState.h"
#include "catalog/WindowEnumerationCoverage.h"
#include "catalog/WindowEnumerationSnapshot.h"
#include "catalog/WorkspaceMemberBindingKey.h"
#include "foundation/Hash.h"
#include "foundation/Geometry.h"
#include "model/AccessibilityWindowIdentity.h"
#include "model/LiveWindow.h"
#include "model/LiveWindowID.h"
#include "model/WindowLayoutTarget.h"
#include "model/WindowOwnership.h"
#include "model/WindowServerWindowIdentity.h"

#include <QDateTime>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace sorvan {

// The live window catalog's tables and the rules that change them, without an executor: the
// WindowCatalog actor owns one and runs each operation on its strand in one step. Every
// window is kept under a stable LiveWindowID and indexed by each native identity it has. A
// window is removed only on proof (a verified read that confirms its identity invalid, a
// confirmed accessibility disappearance, or the end of its process); any doubt leaves it
// stored and marks it stale.
//
// Invariants: each native index maps an identity to the window whose record carries it; no
// index entry, source identity or ownership outlives the window it points at; every
// identity in a source's set is registered to a stored window.
class WindowCatalogTables {
public:
    using WindowMap = std::unordered_map<LiveWindowID, LiveWindow, Hash>;
    template <class Key>
    using WindowIndex = std::unordered_map<Key, LiveWindowID, Hash>;
    using SourceIdentitySets = std::unordered_map<WindowCatalogSourceID, LiveWindowSourceIdentitySet, Hash>;
    using SourceStateMap = std::unordered_map<WindowCatalogSourceID, WindowCatalogSourceState, Hash>;
    using SourceCoverageMap = std::unordered_map<WindowCatalogSourceID, WindowEnumerationCoverage, Hash>;
    using OwnershipMap = std::unordered_map<LiveWindowID, WindowOwnership, Hash>;

    // Takes in one source's result of refresh generation `generation`. A result of any other
    // generation than the latest is dropped and the answer is true; otherwise false. Bare
    // observations are completed into a snapshot of unknown coverage dated `now`. Throws
    // WindowCatalogError when the read is refused; then nothing has changed, the source's
    // state included.
    bool apply(LiveWindowSourceResult result, const WindowCatalogSourceID& source, std::uint64_t generation,
               const QDateTime& now);

    // Reconciles one full read of one source with the catalog: every check first, so that a
    // refused read (WindowCatalogError) leaves everything as it was, then every change. Does
    // not touch the source's state.
    void ingest(WindowEnumerationSnapshot snapshot, const WindowCatalogSourceID& source);

    // Records a failed read: the source's windows stay, stale with the failure's text and
    // without capabilities.
    void markSourceStale(const WindowCatalogSourceID& source, std::uint64_t generation,
                         const LiveWindowSourceFailure& failure);

    // Removes the window and everything that points at it; the removed window, or nothing when
    // no window has that id.
    std::optional<LiveWindow> removeWindow(const LiveWindowID& id);

    // Stores the standardised rectangle as the bounds of the window the target names (the
    // first found); the updated window, or nothing when none matches.
    std::optional<LiveWindow> updateBounds(const WindowLayoutTarget& target, const WorkspaceRect& rect);

    // Drops the windows of every process that has certainly ended, with the states and
    // coverage of its application source. A process is judged only when its launch date is
    // known; a running process with its number and no launch date may still be it. Does
    // nothing for any other generation than the latest.
    void reconcile(const LiveProcessIdentitySet& runningProcesses, std::uint64_t generation);

    std::uint64_t latestGeneration() const { return latestGeneration_; }
    // Starts the next refresh generation (wrapping) and returns it: results of every older
    // generation are dropped from now on.
    std::uint64_t advanceGeneration() { return ++latestGeneration_; }

    bool isSourceIdentityRegistered(const LiveWindowSourceIdentity& identity) const
    {
        return windowBySourceIdentity_.contains(identity);
    }
    // Every stored window with its ownership, in no particular order.
    std::vector<WindowCatalogDisplayEntry> displayEntries() const;
    // The stored windows of one process instance with their ownership, in no particular order.
    std::vector<WindowCatalogDisplayEntry> displayEntries(const LiveProcessIdentity& process) const;
    std::optional<LiveWindow> window(const LiveWindowID& id) const;

    // The tables as they are, for readers and checks.
    const WindowMap& windowsByID() const { return windowsByID_; }
    const WindowIndex<AccessibilityWindowIdentity>& windowByAccessibilityIdentity() const
    {
        return windowByAccessibilityIdentity_;
    }
    const WindowIndex<WindowServerWindowIdentity>& windowByServerIdentity() const { return windowByServerIdentity_; }
    const WindowIndex<LiveWindowSourceIdentity>& windowBySourceIdentity() const { return windowBySourceIdentity_; }
    const SourceIdentitySets& sourceIdentities() const { return sourceIdentities_; }
    const SourceStateMap& sourceStates() const { return sourceStates_; }
    const SourceCoverageMap& sourceCoverage() const { return sourceCoverage_; }
    const OwnershipMap& ownershipByWindow() const { return ownershipByWindow_; }
    const WindowIndex<WorkspaceMemberBindingKey>& windowByMember() const { return windowByMember_; }

    friend bool operator==(const WindowCatalogTables&, const WindowCatalogTables&) = default;

private:
    // An observation's place in the catalog, found by the checks of ingest: its catalog id,
    // the window stored under it (null for a new window), and whether its source identity is
    // registered to that window already.
    struct Resolution {
        LiveWindowID id;
        LiveWindow* stored = nullptr;
        bool sourceIdentityRegistered = false;
    };
    // The checks of ingest, in their order: the first failed check throws its
    // WindowCatalogError. Fills `current` with the read's source identities and changes
    // nothing else.
    std::vector<Resolution> resolveObservations(const WindowEnumerationSnapshot& snapshot,
                                                LiveWindowSourceIdentitySet& current);
    Resolution resolveObservation(const LiveWindowObservation& observation);
    // Stores `record` under its id, in place of `*stored` when there is one, and keeps the
    // two native indexes: the stored window's identities leave them, the record's enter them.
    void store(LiveWindow record, LiveWindow* stored);
    // Removes the window's native index entries that point at it.
    void unregisterIdentities(const LiveWindow& window);
    void registerIdentities(const LiveWindow& window);
    void registerSourceIdentity(const LiveWindowSourceIdentity& identity, const LiveWindowID& id);
    // Removes a window that a read proved gone, and its source identities from the read's
    // working set, as removeWindow takes them from every stored set.
    void removeWindowOfRead(const LiveWindowID& id, LiveWindowSourceIdentitySet& working);

    WindowMap windowsByID_;
    WindowIndex<AccessibilityWindowIdentity> windowByAccessibilityIdentity_;
    WindowIndex<WindowServerWindowIdentity> windowByServerIdentity_;
    WindowIndex<LiveWindowSourceIdentity> windowBySourceIdentity_;
    SourceIdentitySets sourceIdentities_;
    SourceStateMap sourceStates_;
    SourceCoverageMap sourceCoverage_;
    OwnershipMap ownershipByWindow_;
    WindowIndex<WorkspaceMemberBindingKey> windowByMember_;
    std::uint64_t latestGeneration_ = 0;
    // The reverse of windowBySourceIdentity, so that removing a window finds its source
    // identities without scanning every entry.
    std::unordered_map<LiveWindowID, LiveWindowSourceIdentitySet, Hash> sourceIdentitiesByWindow_;
};

// The window's facts under another id; every other field is its own.
LiveWindow rekeyed(LiveWindow window, const LiveWindowID& id);

} // namespace sorvan
