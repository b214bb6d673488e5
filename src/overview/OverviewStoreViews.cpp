/*
 * Works out from the store's state, anew on each call, what a tab lists, whether it is loading and
 * how many placeholders it needs. Under the all scope the stored window lists pass through whole;
 * otherwise they are narrowed to entries that are current and on screen. The placeholder count
 * rests on the same narrowed lists, so it fits what the tab shows.
 */
#include "overview/OverviewStore.h"

#include <algorithm>

// The lists and loading state the drawer's tabs show under the window scope.

namespace sorvan {

// A window without an identity counts as off screen. The key is process and window number, the
// same pair refreshWindowVisibility inserts.
bool OverviewStore::isOnScreen(const std::optional<WindowServerWindowIdentity>& identity) const
{
    return identity
        && onScreenIdentities.value().contains(OverviewWindowDisplayKey{identity->processIdentifier, identity->cgWindowID});
}

std::vector<FinderWindowSnapshot> OverviewStore::finderWindows() const
{
    requireMainActor("OverviewStore::finderWindows");
    if (windowScope.value() == OverviewWindowScope::all)
        return allFinderWindows.value();
    std::vector<FinderWindowSnapshot> shown;
    for (const FinderWindowSnapshot& window : allFinderWindows.value()) {
        const WindowServerWindow* mapped = window.cgWindowMapping.mappedWindow();
        if (!mapped)
            continue;
        const OverviewWindowDisplayKey key{mapped->ownerPID, mapped->cgWindowID};
        // Both sets must hold the key: a window that is on screen but not among the current Finder
        // identities is left out.
        if (currentFinderIdentities.value().contains(key) && onScreenIdentities.value().contains(key))
            shown.push_back(window);
    }
    return shown;
}

std::vector<OverviewApplicationCard> OverviewStore::applicationCards() const
{
    requireMainActor("OverviewStore::applicationCards");
    if (windowScope.value() == OverviewWindowScope::all)
        return allApplicationCards.value();
    std::vector<OverviewApplicationCard> shown;
    for (const OverviewApplicationCard& card : allApplicationCards.value()) {
        if (card.readState.isCurrent() && isOnScreen(card.windowServerIdentity))
            shown.push_back(card);
    }
    return shown;
}

bool OverviewStore::isLoading(OverviewCategory category) const
{
    requireMainActor("OverviewStore::isLoading");
    // A category that has not loaded yet counts as loading even while no load is running.
    if (!loadedCategories.value().contains(category) || loadingCategories.value().contains(category))
        return true;
    // Neither workspaces nor the all scope filter by visibility, so a visibility read under way
    // does not hold them up.
    if (category == OverviewCategory::workspace || windowScope.value() == OverviewWindowScope::all)
        return false;
    return isVisibilityLoading.value();
}

std::size_t OverviewStore::shownCardCount(OverviewCategory category) const
{
    switch (category) {
    case OverviewCategory::finder:
        return finderWindows().size();
    case OverviewCategory::application:
        // Unavailable cards add to the count only under the all scope; applicationCards does not
        // include them.
        return applicationCards().size()
            + (windowScope.value() == OverviewWindowScope::all ? allUnavailableApplicationCards.value().size() : 0);
    case OverviewCategory::workspace:
        break;
    }
    return allWorkspaceCards.value().size();
}

int OverviewStore::placeholderCount(OverviewCategory category) const
{
    requireMainActor("OverviewStore::placeholderCount");
    if (!isLoading(category))
        return 0;
    // A loaded tab that waits for nothing but its own reload keeps its cards and draws none.
    if (loadedCategories.value().contains(category)
        && (category == OverviewCategory::workspace || windowScope.value() == OverviewWindowScope::all
            || hasLoadedVisibility.value()))
        return 0;
    const std::size_t shown = shownCardCount(category);
    const auto target = static_cast<std::size_t>(placeholderTarget);
    // The comparison comes first because the subtraction is unsigned. Were the target 6, 2 shown
    // cards would give 4, while 8 would wrap to a huge number without it.
    return shown >= target ? 0 : static_cast<int>(target - shown);
}

} // namespace sorvan
