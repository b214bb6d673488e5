#pragma once

#include "foundation/Hash.h"
#include "model/LiveWindow.h"
#include "model/LiveWindowID.h"
#include "overview/views/OverviewCardOperations.h"

#include <unordered_map>

#include <memory>

namespace sorvan {

class OverviewStore;

// What the drawer's cards show and call, over the overview store and its file-manager
// window store. Main actor only.
class OverviewStoreCardOperations final : public OverviewCardOperations {
public:
    explicit OverviewStoreCardOperations(std::shared_ptr<OverviewStore> store);

    OverviewCardActionState raiseActionState(const OverviewApplicationCard& card) const override;
    OverviewCardActionState closeActionState(const OverviewApplicationCard& card) const override;
    OverviewCardActionState layoutActionState(const OverviewApplicationCard& card) const override;
    OverviewCardActionState finderLayoutActionState(const FinderWindowSnapshot& window) const override;
    bool isFinderWindowControlAvailable(const FinderWindowSnapshot& window) const override;

    Task<void> applyWorkspace(OverviewWorkspaceCard card) override;
    void cancelApplyingWorkspace(QUuid workspaceID) override;
    void showWorkspace(QUuid workspaceID) override;
    Task<void> deleteWorkspace(OverviewWorkspaceCard card) override;

    Task<void> raise(OverviewApplicationCard card) override;
    Task<void> close(OverviewApplicationCard card) override;
    Task<void> layoutApplicationWindow(OverviewApplicationCard card, WindowLayoutSelection selection) override;

    Task<void> openFinderWindow(FinderWindowSnapshot window) override;
    Task<void> closeFinderWindow(FinderWindowSnapshot window) override;
    Task<void> layoutFinderWindow(FinderWindowSnapshot window, WindowLayoutSelection selection) override;

    // A file-manager window may be controlled when its window-server window is established
    // and the catalog holds it as a current file-manager window that can be raised.
    static bool isFinderWindowControlAvailable(const FinderWindowSnapshot& window,
                                               const std::unordered_map<LiveWindowID, LiveWindow, Hash>& liveWindows);

private:
    std::shared_ptr<OverviewStore> store_;
};

} // namespace sorvan
