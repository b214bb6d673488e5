/*
 * Answers what the drawer's cards may do and carries out what they ask, almost entirely by
 * forwarding to the overview store. Opening and closing a file-manager window goes to the
 * file-manager store that the overview store holds, while laying one out goes to the overview
 * store itself. The one decision made here is whether a file-manager window can be controlled,
 * found by matching its snapshot with the live windows. Cards and windows arrive by value, so the
 * coroutines own what they work on across a suspension.
 */
#include "app/root/OverviewStoreCardOperations.h"

#include "overview/OverviewStore.h"
#include "system/finder/WindowConsoleStore.h"

namespace sorvan {

OverviewStoreCardOperations::OverviewStoreCardOperations(std::shared_ptr<OverviewStore> store)
    : store_(std::move(store))
{
}

OverviewCardActionState OverviewStoreCardOperations::raiseActionState(const OverviewApplicationCard& card) const
{
    return store_->raiseActionState(card);
}

OverviewCardActionState OverviewStoreCardOperations::closeActionState(const OverviewApplicationCard& card) const
{
    return store_->closeActionState(card);
}

OverviewCardActionState OverviewStoreCardOperations::layoutActionState(const OverviewApplicationCard& card) const
{
    return store_->layoutActionState(card);
}

OverviewCardActionState OverviewStoreCardOperations::finderLayoutActionState(const FinderWindowSnapshot& window) const
{
    return store_->finderLayoutActionState(window);
}

bool OverviewStoreCardOperations::isFinderWindowControlAvailable(const FinderWindowSnapshot& window) const
{
    // The live windows are read at the time of the call and the answer is not kept, so ask again
    // after they change.
    return isFinderWindowControlAvailable(window, store_->locationWindows.value());
}

// Compares identities one by one, because the map is keyed by live window ID and not by
// window-server number. For example, a snapshot mapped to window 42 of process 900 matches a
// current, raisable file-manager entry with 42 and 900, but not one with 42 and 901.
bool OverviewStoreCardOperations::isFinderWindowControlAvailable(
    const FinderWindowSnapshot& window, const std::unordered_map<LiveWindowID, LiveWindow, Hash>& liveWindows)
{
    // Without a mapped window there is no identity to compare, so the answer is false whatever the
    // catalog holds.
    const WindowServerWindow* mapped = window.cgWindowMapping.mappedWindow();
    if (!mapped)
        return false;
    for (const auto& [id, live] : liveWindows) {
        // The identity is optional and must be tested before its fields are read. An entry that
        // fails any of these tests does not end the search, since a later one may still match.
        if (live.kind == LiveWindowKind::finder && live.windowServerIdentity &&
            live.windowServerIdentity->cgWindowID == mapped->cgWindowID &&
            live.windowServerIdentity->processIdentifier == mapped->ownerPID && live.readState.isCurrent() &&
            live.capabilities.contains(LiveWindowCapabilities::raise))
            return true;
    }
    return false;
}

Task<void> OverviewStoreCardOperations::applyWorkspace(OverviewWorkspaceCard card)
{
    // Not a coroutine: the store takes the apply as under way at this call.
    return store_->applyWorkspace(std::move(card));
}

void OverviewStoreCardOperations::cancelApplyingWorkspace(QUuid workspaceID)
{
    store_->cancelApplyingWorkspace(workspaceID);
}

void OverviewStoreCardOperations::showWorkspace(QUuid workspaceID)
{
    store_->showWorkspace(workspaceID);
}

Task<void> OverviewStoreCardOperations::deleteWorkspace(OverviewWorkspaceCard card)
{
    co_await store_->deleteWorkspace(std::move(card));
}

Task<void> OverviewStoreCardOperations::raise(OverviewApplicationCard card)
{
    co_await store_->raise(std::move(card));
}

Task<void> OverviewStoreCardOperations::close(OverviewApplicationCard card)
{
    co_await store_->close(std::move(card));
}

Task<void> OverviewStoreCardOperations::layoutApplicationWindow(OverviewApplicationCard card,
                                                                WindowLayoutSelection selection)
{
    co_await store_->layoutApplicationWindow(std::move(card), std::move(selection));
}

Task<void> OverviewStoreCardOperations::openFinderWindow(FinderWindowSnapshot window)
{
    co_await store_->finderStore()->openWindow(std::move(window));
}

Task<void> OverviewStoreCardOperations::closeFinderWindow(FinderWindowSnapshot window)
{
    co_await store_->finderStore()->closeWindow(std::move(window));
}

Task<void> OverviewStoreCardOperations::layoutFinderWindow(FinderWindowSnapshot window, WindowLayoutSelection selection)
{
    co_await store_->layoutFinderWindow(std::move(window), std::move(selection));
}

} // namespace sorvan
