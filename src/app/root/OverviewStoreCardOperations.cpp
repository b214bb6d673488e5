#include "app/root/OverviewStoreCardOperations.h"

#include "overview/OverviewStore.h"
#include "system/finder/WindowConsoleStore.h"

namespace sorvan {

OverviewStoreCardOperations::OverviewStoreCardOperations(std::shared_ptr<OverviewStore> store)
    : store_(std::move(store))
{
}

OverviewCardActionState OverviewStoreCardOperations::raiseActionState(const OverviewApplicationCard&) const
{
    return OverviewCardActionState::disabled(QString());
}

OverviewCardActionState OverviewStoreCardOperations::closeActionState(const OverviewApplicationCard&) const
{
    return OverviewCardActionState::disabled(QString());
}

OverviewCardActionState OverviewStoreCardOperations::layoutActionState(const OverviewApplicationCard&) const
{
    return OverviewCardActionState::disabled(QString());
}

OverviewCardActionState OverviewStoreCardOperations::finderLayoutActionState(const FinderWindowSnapshot&) const
{
    return OverviewCardActionState::disabled(QString());
}

bool OverviewStoreCardOperations::isFinderWindowControlAvailable(const FinderWindowSnapshot& window) const
{
    return isFinderWindowControlAvailable(window, store_->locationWindows.value());
}

bool OverviewStoreCardOperations::isFinderWindowControlAvailable(
    const FinderWindowSnapshot& window, const std::unordered_map<LiveWindowID, LiveWindow, Hash>& liveWindows)
{
    const WindowServerWindow* mapped = window.cgWindowMapping.mappedWindow();
    if (!mapped)
        return false;
    for (const auto& [id, live] : liveWindows) {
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
    co_await store_->applyWorkspace(std::move(card));
}

void OverviewStoreCardOperations::showWorkspace(QUuid workspaceID)
{
    store_->showWorkspace(workspaceID);
}

Task<void> OverviewStoreCardOperations::deleteWorkspace(OverviewWorkspaceCard card)
{
    co_await store_->deleteWorkspace(std::move(card));
}

Task<void> OverviewStoreCardOperations::raise(OverviewApplicationCard)
{
    co_return;
}

Task<void> OverviewStoreCardOperations::close(OverviewApplicationCard)
{
    co_return;
}

Task<void> OverviewStoreCardOperations::layoutApplicationWindow(OverviewApplicationCard, WindowLayoutSelection)
{
    co_return;
}

Task<void> OverviewStoreCardOperations::openFinderWindow(FinderWindowSnapshot window)
{
    co_await store_->finderStore()->openWindow(std::move(window));
}

Task<void> OverviewStoreCardOperations::closeFinderWindow(FinderWindowSnapshot window)
{
    co_await store_->finderStore()->closeWindow(std::move(window));
}

Task<void> OverviewStoreCardOperations::layoutFinderWindow(FinderWindowSnapshot, WindowLayoutSelection)
{
    co_return;
}

} // namespace sorvan
