/*
 * Labels each file-manager window with the outcome of looking up its number in the window server's
 * list. A failure to find the process or read the list is settled first and stamped on all
 * snapshots; otherwise each one is joined separately by a scan of the whole list.
 */
#include "system/finder/FinderCGWindowMapper.h"

#include <cstdint>

namespace sorvan {

namespace {

using State = FinderCGWindowMappingState;

// The number of matches is judged before the owner. Two listed windows numbered 41 give
// DuplicateCandidates even if just one belongs to finderPID, so ownership never breaks a tie.
State join(std::int64_t sourceWindowID, const WindowServerInventory& inventory, std::int32_t finderPID)
{
    std::vector<WindowServerWindow> candidates;
    for (const WindowServerWindow& window : inventory.windows) {
        // Widened, never narrowed: every window number is exact as a 64-bit integer.
        if (static_cast<std::int64_t>(window.cgWindowID) == sourceWindowID)
            candidates.push_back(window);
    }
    if (candidates.empty())
        return State::NotFound{finderPID};
    if (candidates.size() > 1)
        return State::DuplicateCandidates{finderPID, std::move(candidates)};
    if (candidates.front().ownerPID == finderPID)
        return State::Mapped{std::move(candidates.front())};
    return State::OwnerPIDMismatch{finderPID, std::move(candidates.front())};
}

} // namespace

std::vector<FinderWindowSnapshot> FinderCGWindowMapper::map(std::vector<FinderWindowSnapshot> snapshots,
                                                            const WindowServerInventoryResult& inventory,
                                                            const FinderProcessResolutionResult& finderProcess) const
{
    if (const auto* process = std::get_if<FinderProcessResolutionResult::Unavailable>(&finderProcess.cases())) {
        for (FinderWindowSnapshot& snapshot : snapshots)
            snapshot.cgWindowMapping = State::InventoryUnavailable{process->failure};
        return snapshots;
    }
    if (const WindowServerInventoryFailure* failure = inventory.failure()) {
        for (FinderWindowSnapshot& snapshot : snapshots)
            snapshot.cgWindowMapping = State::InventoryUnavailable{*failure};
        return snapshots;
    }
    // Relies on the Unavailable case having returned above, as std::get throws on another
    // alternative; the inventory dereference below likewise relies on failure() having been null.
    const std::int32_t finderPID = std::get<FinderProcessResolutionResult::Available>(finderProcess.cases()).processIdentifier;
    for (FinderWindowSnapshot& snapshot : snapshots)
        snapshot.cgWindowMapping = join(snapshot.sourceWindowID, *inventory.inventory(), finderPID);
    return snapshots;
}

} // namespace sorvan
