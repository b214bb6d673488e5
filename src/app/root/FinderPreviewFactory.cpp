/*
 * Builds a callable that makes one detached preview per call, each for the window ID it is given,
 * all over the same store and scheduler.
 */
#include "app/root/FinderPreviewFactory.h"

#include "overview/OverviewPreviewScheduler.h"
#include "overview/views/FinderDetachedPreviewView.h"

namespace sorvan {

std::function<std::unique_ptr<QWidget>(std::int64_t sourceWindowID)>
makeFinderPreviewFactory(std::shared_ptr<OverviewStore> store, std::shared_ptr<OverviewPreviewScheduler> scheduler,
                         views::FinderLocationIconProvider& locationIcons)
{
    // The factory holds the scheduler, so the states a preview observes outlive it.
    return [store = std::move(store), scheduler = std::move(scheduler),
            &locationIcons](std::int64_t sourceWindowID) -> std::unique_ptr<QWidget> {
        // The states pointer aims inside the scheduler and owns nothing; with no scheduler it is
        // null.
        return std::make_unique<FinderDetachedPreviewView>(store, sourceWindowID, locationIcons,
                                                           scheduler ? &scheduler->states : nullptr);
    };
}

} // namespace sorvan
