/*
 * Decides which window a member gets, or whether the user must choose. The first overload
 * restricts the list to one application, then tries the preferred window, then the hints. Without
 * usable hints it hands over to the second overload, which goes by preference and the number of
 * free windows. Neither overload changes the claimed set, so a caller placing several members has
 * to add each result before the next call.
 */
#include "system/windows/selection/WorkspaceWindowSelection.h"

#include "foundation/Unicode.h"

#include <algorithm>

namespace sorvan {

namespace {

std::vector<WorkspaceWindow> unclaimed(const std::vector<WorkspaceWindow>& windows, const WorkspaceWindowIDSet& claimed)
{
    std::vector<WorkspaceWindow> result;
    for (const WorkspaceWindow& window : windows) {
        if (!claimed.contains(window.id))
            result.push_back(window);
    }
    return result;
}

bool holds(const std::vector<WorkspaceWindow>& windows, const WorkspaceWindowID& id)
{
    return std::any_of(windows.begin(), windows.end(), [&](const WorkspaceWindow& window) { return window.id == id; });
}

} // namespace

WorkspaceWindowSelection WorkspaceWindowSelection::select(const QString& bundleIdentifier,
                                                          const std::optional<WorkspaceWindowMatch>& match,
                                                          const std::optional<WorkspaceWindowID>& preferred,
                                                          const std::vector<WorkspaceWindow>& windows,
                                                          const WorkspaceWindowIDSet& claimed)
{
    std::vector<WorkspaceWindow> candidates;
    for (const WorkspaceWindow& window : windows) {
        if (canonicallyEqual(window.id.application.rawValue, bundleIdentifier))
            candidates.push_back(window);
    }
    // Kept beside candidates, not in place of it: the preference needs free windows, while hint
    // matching needs the claimed ones too.
    const std::vector<WorkspaceWindow> available = unclaimed(candidates, claimed);
    if (preferred && holds(available, *preferred))
        return selected(*preferred);
    // A match object with neither title nor document counts as no match at all.
    if (!match || (!match->title && !match->documentURL))
        return select(preferred, candidates, claimed);
    // Claimed windows take part, so that a hint naming a window taken by another member is
    // not passed on to a lookalike.
    const std::vector<WorkspaceWindow> matching = matchingWindows(match->title, match->documentURL, candidates);
    // If two windows fit the hints and one is claimed, the size is 2 and the free one is not taken
    // automatically.
    if (matching.size() == 1 && !claimed.contains(matching.front().id))
        return selected(matching.front().id);
    // Hints that fail to settle on a free window lead to a choice even when only one is left, as
    // that window may not be the one meant.
    return available.empty() ? unavailable() : choose();
}

WorkspaceWindowSelection WorkspaceWindowSelection::select(const std::optional<WorkspaceWindowID>& preferred,
                                                          const std::vector<WorkspaceWindow>& candidates,
                                                          const WorkspaceWindowIDSet& claimed)
{
    const std::vector<WorkspaceWindow> available = unclaimed(candidates, claimed);
    if (available.empty())
        return unavailable();
    // Only a member with no preference takes a sole free window without asking.
    if (!preferred)
        return available.size() == 1 ? selected(available.front().id) : choose();
    // With window 3 preferred but claimed and window 4 free, the result is choose, not window 4.
    return holds(available, *preferred) ? selected(*preferred) : choose();
}

} // namespace sorvan
