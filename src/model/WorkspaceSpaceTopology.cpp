/*
 * Answers which Spaces exist, which belong to a display, which one is current there and which
 * display a rectangle lies on, from nothing but the lists passed in. Both Space listings run
 * through one helper that filters the groups and drops repeated ids. The two lookups with a single
 * answer return nothing when the data is ambiguous, so callers must handle an empty result.
 */
#include "model/WorkspaceSpaceTopology.h"

#include <cmath>
#include <unordered_set>

namespace sorvan {

namespace {

std::vector<WorkspaceSpaceDescriptor> uniqueSpaces(const std::vector<WorkspaceManagedDisplaySpaces>& groups,
                                                   const std::optional<WorkspaceDisplayID>& display)
{
    std::vector<WorkspaceSpaceDescriptor> result;
    std::unordered_set<WorkspaceSpaceID> seen;
    for (const auto& group : groups) {
        if (display && !group.displayIDs.contains(*display))
            continue;
        for (const auto& space : group.spaces) {
            // insert reports whether the id is new: ids 3, 5 in one group and 5, 7 in the next
            // give 3, 5, 7, the 5 with the first group's descriptor.
            if (seen.insert(space.id).second)
                result.push_back(space);
        }
    }
    return result;
}

} // namespace

std::vector<WorkspaceSpaceDescriptor> WorkspaceSpaceTopology::allSpaces(const std::vector<WorkspaceManagedDisplaySpaces>& groups)
{
    return uniqueSpaces(groups, std::nullopt);
}

std::vector<WorkspaceSpaceDescriptor> WorkspaceSpaceTopology::spacesForDisplay(WorkspaceDisplayID display,
                                                                               const std::vector<WorkspaceManagedDisplaySpaces>& groups)
{
    return uniqueSpaces(groups, display);
}

std::optional<WorkspaceSpaceID> WorkspaceSpaceTopology::currentSpaceForDisplay(WorkspaceDisplayID display,
                                                                               const std::vector<WorkspaceManagedDisplaySpaces>& groups)
{
    std::set<WorkspaceSpaceID> current;
    bool anyGroup = false;
    for (const auto& group : groups) {
        if (!group.displayIDs.contains(display))
            continue;
        anyGroup = true;
        // One holding group without a current Space voids the answer, even if other groups name
        // one.
        if (!group.currentSpaceID)
            return std::nullopt;
        current.insert(*group.currentSpaceID);
    }
    if (!anyGroup || current.size() != 1)
        return std::nullopt;
    return *current.begin();
}

std::optional<WorkspaceDisplayID> WorkspaceSpaceTopology::displayForFrame(const WorkspaceRect& frame,
                                                                          const std::vector<WorkspaceDisplaySnapshot>& displays)
{
    if (!std::isfinite(frame.minX()) || !std::isfinite(frame.minY()) || !std::isfinite(frame.width())
        || !std::isfinite(frame.height()))
        return std::nullopt;
    if (!(frame.width() > 0) || !(frame.height() > 0))
        return std::nullopt;

    std::vector<double> overlaps;
    overlaps.reserve(displays.size());
    double largest = 0;
    for (const auto& display : displays) {
        const auto shared = display.frame.intersection(frame);
        const double area = shared ? shared->width() * shared->height() : 0.0;
        overlaps.push_back(area);
        if (area > largest)
            largest = area;
    }
    // Without this exit, a lone display that shares no area with the frame would match the largest
    // overlap of 0 and win.
    if (!(largest > 0))
        return std::nullopt;

    std::optional<WorkspaceDisplayID> winner;
    for (std::size_t i = 0; i < displays.size(); ++i) {
        // Overlaps of 5000 and 5000.0004 both match, so the second finds a winner already set and
        // the answer is empty; with 5000 and 4000 only the first matches.
        if (std::fabs(overlaps[i] - largest) < 0.001) {
            if (winner)
                return std::nullopt;
            winner = displays[i].id;
        }
    }
    return winner;
}

} // namespace sorvan
