/*
 * Moves windows to other Spaces, at once or after a number of reads. A delayed move waits in the
 * state's pending list; settlePendingSpaceMoves counts it down and lands it the same way as an
 * immediate one. Landing rewrites the window's Spaces, drops the index and may shift the window
 * onto another display.
 */
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimWindowNotifications.h"

#include <algorithm>

namespace sorvan::sim {

namespace {

SimWindow* findWindow(SimDesktopState& state, std::uint32_t number)
{
    return simWindowNumbered(state.desktop, state.index, number);
}

const SimDisplay* displayOfSpace(const SimDesktopState& state, std::uint64_t space)
{
    for (const SimDisplay& display : state.desktop.displays) {
        for (const SimSpace& own : display.spaces) {
            if (own.id == space) {
                return &display;
            }
        }
    }
    return nullptr;
}

// The display holding most of the frame; none when the frame lies on no display.
const SimDisplay* displayUnder(const SimDesktopState& state, const WorkspaceRect& frame)
{
    const SimDisplay* best = nullptr;
    double bestArea = 0;
    for (const SimDisplay& display : state.desktop.displays) {
        if (const std::optional<WorkspaceRect> overlap = display.frame.intersection(frame)) {
            const double area = overlap->size.width * overlap->size.height;
            // The strict comparison keeps the earlier display on a tie and ignores overlaps
            // without area.
            if (area > bestArea) {
                best = &display;
                bestArea = area;
            }
        }
    }
    return best;
}

// The window server's move to a Space: with separate Spaces, a Space of another display takes
// the window over to that display, at the same place relative to the display's corner, kept
// inside it where the window fits.
void landOnSpaces(SimDesktopState& state, SimWindow& window, std::set<std::uint64_t> spaces)
{
    simWillChangeWindow(state, window.number);
    // Only a single Space can name a target display; with several, the window keeps its bounds.
    const SimDisplay* target = spaces.size() == 1 ? displayOfSpace(state, *spaces.begin()) : nullptr;
    window.spaces = std::move(spaces);
    // The index files windows by Space, so it is stale from here on.
    state.index.invalidate();
    const SimDisplay* source = displayUnder(state, window.bounds);
    if (!state.desktop.separateSpaces || !target || source == target) {
        return;
    }
    const WorkspaceRect& to = target->frame;
    // A window that lay on no display has no relative place to keep and lands at the target's
    // top-left corner.
    WorkspacePoint origin = to.origin;
    if (source) {
        origin.x += window.bounds.origin.x - source->frame.origin.x;
        origin.y += window.bounds.origin.y - source->frame.origin.y;
    }
    // From a display at x 0 to one at 1440 that is 1920 wide, a window 800 wide at x 100 goes to
    // 1540, below the limit of 2560. One 2000 wide has the limit 1360, and the outer max puts it
    // back at 1440, so the left edge wins.
    origin.x = std::max(to.origin.x, std::min(origin.x, to.origin.x + to.size.width - window.bounds.size.width));
    origin.y = std::max(to.origin.y, std::min(origin.y, to.origin.y + to.size.height - window.bounds.size.height));
    window.bounds.origin = origin;
}

} // namespace

void settlePendingSpaceMoves(SimDesktopState& state, const std::vector<std::uint32_t>& windows)
{
    std::erase_if(state.pendingSpaceMoves, [&](SimPendingSpaceMove& move) {
        SimWindow* window = findWindow(state, move.window);
        if (!window) {
            return true;
        }
        if (std::find(windows.begin(), windows.end(), move.window) == windows.end()) {
            return false;
        }
        // With readsBefore at 2, two calls listing the window leave it in place and the third
        // lands the move.
        if (move.readsBefore > 0) {
            --move.readsBefore;
            return false;
        }
        landOnSpaces(state, *window, std::move(move.spaces));
        return true;
    });
}

void dropPendingSpaceMovesOfClosedWindows(SimDesktopState& state)
{
    // Relies on the index having been dropped when the windows were removed.
    std::erase_if(state.pendingSpaceMoves,
                  [&](const SimPendingSpaceMove& move) { return findWindow(state, move.window) == nullptr; });
}

void SimDesktop::moveWindowToSpacesAfterReads(std::uint32_t number, std::set<std::uint64_t> spaces, int reads)
{
    change([&](SimDesktopState& state) {
        if (reads > 0) {
            state.pendingSpaceMoves.push_back({number, std::move(spaces), reads});
        } else if (SimWindow* window = findWindow(state, number)) {
            landOnSpaces(state, *window, std::move(spaces));
        }
    });
}

} // namespace sorvan::sim
