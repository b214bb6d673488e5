#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

namespace sorvan {

class OverviewPreviewScheduler;
class OverviewStore;

namespace views {
class FinderLocationIconProvider;
}

// Makes the drawer's detached preview of one file-manager window: it follows the store and
// the scheduler's preview states (when there is a scheduler) and draws location icons with
// the provider, which must outlive every preview made.
std::function<std::unique_ptr<QWidget>(std::int64_t sourceWindowID)>
makeFinderPreviewFactory(std::shared_ptr<OverviewStore> store, std::shared_ptr<OverviewPreviewScheduler> scheduler,
                         views::FinderLocationIconProvider& locationIcons);

} // namespace sorvan
