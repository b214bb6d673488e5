/*
 * Picks identifiers and an opening Space by scanning the given setup, without changing it. Nothing
 * is reserved: two calls with no item added in between return the same number.
 */
#include "platform/sim/SimDesktopAllocation.h"

#include "platform/sim/SimDesktopSetup.h"

#include <algorithm>

namespace sorvan::sim {

std::uint32_t nextWindowNumber(const SimDesktopSetup& desktop)
{
    // The starting value is a floor: windows 5 and 7 still give 101, while 5 and 250 give 251.
    std::uint32_t highest = 100;
    for (const SimWindow& w : desktop.windows) {
        highest = std::max(highest, w.number);
    }
    return highest + 1;
}

std::uint64_t nextElementID(const SimDesktopSetup& desktop, std::int32_t pid)
{
    std::uint64_t highest = 0;
    for (const SimWindow& w : desktop.windows) {
        // Other processes' windows are skipped, so two processes may use the same element
        // identifier.
        if (w.ownerPID == pid) {
            highest = std::max(highest, w.accessibilityElementID);
        }
    }
    return highest + 1;
}

std::int32_t nextPID(const SimDesktopSetup& desktop)
{
    std::int32_t highest = 1000;
    for (const SimProcess& p : desktop.processes) {
        highest = std::max(highest, p.pid);
    }
    return highest + 1;
}

std::uint64_t nextSpaceID(const SimDesktopSetup& desktop)
{
    std::uint64_t highest = 0;
    for (const SimDisplay& d : desktop.displays) {
        for (const SimSpace& s : d.spaces) {
            highest = std::max(highest, s.id);
        }
    }
    return highest + 1;
}

std::optional<std::uint64_t> currentSpaceUnder(const SimDesktopSetup& desktop, const WorkspaceRect& frame)
{
    const SimDisplay* best = nullptr;
    double bestArea = 0;
    for (const SimDisplay& display : desktop.displays) {
        const std::optional<WorkspaceRect> common = display.frame.intersection(frame);
        const double area = common ? common->width() * common->height() : 0;
        // Strictly greater, so the first display wins a tie and a zero overlap never counts.
        // Overlaps of 3000 and 7000 pick the second display.
        if (area > bestArea) {
            best = &display;
            bestArea = area;
        }
    }
    if (!best || best->currentSpace == 0) {
        return std::nullopt;
    }
    return best->currentSpace;
}

} // namespace sorvan::sim
