#pragma once

#include <cstdint>
#include <set>
#include <vector>

namespace sorvan::sim {

struct SimDesktopState;

// A change of a window's Spaces that the window server has accepted but not yet shows: the
// next readsBefore reads of the window's Spaces still give the old ones.
struct SimPendingSpaceMove {
    std::uint32_t window = 0;
    std::set<std::uint64_t> spaces;
    int readsBefore = 0;
};

// Counts one read of each window's Spaces against its pending moves, landing those that are
// due (before the read answers). Moves of windows that closed are dropped.
void settlePendingSpaceMoves(SimDesktopState& state, const std::vector<std::uint32_t>& windows);
// Drops the pending moves of windows that are gone, so that a window opened later under the
// same number does not inherit them.
void dropPendingSpaceMovesOfClosedWindows(SimDesktopState& state);

} // namespace sorvan::sim
