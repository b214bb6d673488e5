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

bool OverviewStoreCardOperations::isFinderWindowControlAvailable(const FinderWindowSnapshot&) const
{
    // The file-manager store refuses a window without a verified identity itself.
    return true;
}

Task<void> OverviewStoreCardOperations::applyWorkspace(OverviewWorkspaceCard)
{
    co_return;
}

void OverviewStoreCardOperations::showWorkspace(QUuid)
{
}

Task<void> OverviewStoreCardOperations::deleteWorkspace(OverviewWorkspaceCard)
{
    co_return;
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
