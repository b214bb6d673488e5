/*
 * Reads the window server's inventory and publishes which windows are on screen, the set the
 * current scope's lists are filtered by. The read suspends, so a generation counter lets only the
 * latest call publish. A failed read publishes too: the failure, and an empty set, which empties
 * those lists.
 */
#include "overview/OverviewStore.h"

#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "overview/OverviewPreviewScheduling.h"
#include "system/finder/WindowServerInventoryProviding.h"

namespace sorvan {

Task<void> OverviewStore::refreshWindowVisibility(bool showsProgress)
{
    requireMainActor("OverviewStore::refreshWindowVisibility");
    // The read outlives no store: the task keeps it until the result is applied.
    const auto self = shared_from_this();
    if (!updateAccessibilityAuthorization())
        co_return;
    readDesktopTopology();
    const std::uint64_t generation = ++visibilityGeneration_; // unsigned: wraps
    isVisibilityLoading.set(true);

    const WindowServerInventoryResult result = co_await visibilityInventory_->loadInventory();
    // A later call owns the loading flag now, so this one leaves it alone. With calls 4 and 5 in
    // flight, 4 returns here whichever read ends first.
    if (visibilityGeneration_ != generation)
        co_return;
    isVisibilityLoading.set(false);
    hasLoadedVisibility.set(true);

    const OverviewWindowDisplayKeySet previous = onScreenIdentities.value();
    OverviewWindowDisplayKeySet identities;
    if (const auto* failed = std::get_if<WindowServerInventoryResult::Unavailable>(&result.cases())) {
        // The drawer shows words only; the whole failure is here.
        logNotice(lcWindowServerInventory(), "visibility read failed: %1", failed->failure.localizedMessage());
        visibilityFailure.set(failed->failure);
    } else {
        visibilityFailure.set(std::nullopt);
        for (const WindowServerWindow& window :
             std::get<WindowServerInventoryResult::Available>(result.cases()).inventory.windows) {
            // An unknown on-screen state counts as off screen.
            if (window.isOnScreen.value_or(false))
                identities.insert(OverviewWindowDisplayKey{window.ownerPID, window.cgWindowID});
        }
    }
    const bool changed = identities != previous;
    // Must be set before previewTargets runs, which reads this set back through finderWindows.
    onScreenIdentities.set(std::move(identities));
    if (windowScope.value() == OverviewWindowScope::current && changed)
        previewScheduler_->updateTargets(previewTargets(), showsProgress);
}

} // namespace sorvan
