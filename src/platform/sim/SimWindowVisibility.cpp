/*
 * Decides which windows are on show and moves Spaces or windows when an application is activated
 * or a window changes display. The functions work directly on the setup they are given and keep no
 * state of their own. The set of current Spaces is the common ground: the visibility test and the
 * activation step both check a window's Spaces against it.
 */
#include "platform/sim/SimWindowVisibility.h"

#include <algorithm>

namespace sorvan::sim {

std::set<std::uint64_t> simCurrentSpaces(const SimDesktopSetup& desktop)
{
    std::set<std::uint64_t> spaces;
    // With displays showing Spaces 1 and 3, the result is {1} when Spaces are shared and {1, 3}
    // when they are separate. Without displays it is empty.
    if (!desktop.separateSpaces) {
        if (!desktop.displays.empty()) {
            spaces.insert(desktop.displays.front().currentSpace);
        }
        return spaces;
    }
    for (const SimDisplay& display : desktop.displays) {
        spaces.insert(display.currentSpace);
    }
    return spaces;
}

bool simWindowIsOnSpaces(const SimWindow& window, const std::set<std::uint64_t>& spaces)
{
    // The empty case comes first, so a window on no Space passes even when the given set is empty.
    return window.spaces.empty()
        || std::any_of(window.spaces.begin(), window.spaces.end(), [&](std::uint64_t s) { return spaces.count(s) != 0; });
}

bool simShowApplicationSpace(SimDesktopSetup& desktop, std::int32_t pid)
{
    if (!desktop.switchesToApplicationSpace) {
        return false;
    }
    const std::set<std::uint64_t> current = simCurrentSpaces(desktop);
    const SimWindow* elsewhere = nullptr;
    // Windows are listed front to back: the first one off show is the application's frontmost.
    for (const SimWindow& window : desktop.windows) {
        if (window.ownerPID != pid || window.minimized || !window.orderedIn || window.layer != 0) {
            continue;
        }
        // One window on show settles the matter even if an earlier one was off show, so the loop
        // must not stop at the first candidate.
        if (simWindowIsOnSpaces(window, current)) {
            return false;
        }
        if (!elsewhere) {
            elsewhere = &window;
        }
    }
    if (!elsewhere) {
        return false;
    }
    // For a window on several Spaces, the first display in the list that holds one of them
    // switches. A Space that no display holds changes nothing.
    for (SimDisplay& display : desktop.displays) {
        for (const SimSpace& space : display.spaces) {
            if (elsewhere->spaces.count(space.id) != 0) {
                display.currentSpace = space.id;
                return true;
            }
        }
    }
    return false;
}

bool simWindowIsShown(const SimDesktopSetup& desktop, const SimWindow& window)
{
    const auto owner = std::find_if(desktop.processes.begin(), desktop.processes.end(),
                                    [&](const SimProcess& process) { return process.pid == window.ownerPID; });
    return simWindowIsShown(window, simCurrentSpaces(desktop), owner == desktop.processes.end() ? nullptr : &*owner);
}

bool simWindowIsShown(const SimWindow& window, const std::set<std::uint64_t>& currentSpaces, const SimProcess* owner)
{
    if (!window.orderedIn || !window.onScreen || window.minimized || !simWindowIsOnSpaces(window, currentSpaces))
        return false;
    // A window whose owner is not in the process list counts as not hidden.
    return !owner || !owner->hidden;
}

bool simJoinSpaceOfDisplayUnder(const SimDesktopSetup& desktop, SimWindow& window)
{
    if (!desktop.separateSpaces || window.spaces.size() != 1 || window.fullScreen) {
        return false;
    }
    const std::uint64_t space = *window.spaces.begin();
    const SimDisplay* under = nullptr;
    double largest = 0;
    for (const SimDisplay& display : desktop.displays) {
        if (const std::optional<WorkspaceRect> overlap = display.frame.intersection(window.bounds)) {
            const double area = overlap->size.width * overlap->size.height;
            // Strictly greater, so on a tie the earlier display wins. A window 400 wide starting
            // at x 1340, with displays meeting at 1440, covers 100 of the left one and 300 of the
            // right, so the right one is chosen.
            if (area > largest) {
                under = &display;
                largest = area;
            }
        }
    }
    const auto holds = [space](const SimDisplay& display) {
        return std::any_of(display.spaces.begin(), display.spaces.end(), [&](const SimSpace& s) { return s.id == space; });
    };
    // Only a Space of another display gives way; the display's own Spaces, and one that is no
    // display's, stay.
    if (!under || under->currentSpace == 0 || holds(*under)
        || std::none_of(desktop.displays.begin(), desktop.displays.end(), holds)) {
        return false;
    }
    window.spaces = {under->currentSpace};
    return true;
}

} // namespace sorvan::sim
