#pragma once

#include "foundation/Task.h"
#include "model/WindowLayoutSelection.h"
#include "overview/OverviewApplicationCard.h"
#include "overview/OverviewCardActionState.h"
#include "overview/OverviewWorkspaceCard.h"
#include "system/finder/FinderWindowSnapshot.h"

#include <QUuid>

namespace sorvan {

// What the drawer's cards ask of the overview store and the file-manager window store: the
// state of each card's buttons, and the operations behind them. The composition root
// implements it over the two stores. The operations take copies of the card as it was drawn;
// the stores decide whether it still stands. Main actor only.
class OverviewCardOperations {
public:
    virtual ~OverviewCardOperations() = default;

    // Button states of an application window's card.
    virtual OverviewCardActionState raiseActionState(const OverviewApplicationCard& card) const = 0;
    virtual OverviewCardActionState closeActionState(const OverviewApplicationCard& card) const = 0;
    virtual OverviewCardActionState layoutActionState(const OverviewApplicationCard& card) const = 0;
    // A file-manager window's layout button, and whether the window may be controlled at all.
    virtual OverviewCardActionState finderLayoutActionState(const FinderWindowSnapshot& window) const = 0;
    virtual bool isFinderWindowControlAvailable(const FinderWindowSnapshot& window) const = 0;

    // Scenes. Showing starts the store's own task that opens the editor. The apply is under
    // way from the call, before its task runs: a stop from then on stops it.
    virtual Task<void> applyWorkspace(OverviewWorkspaceCard card) = 0;
    // Stops the Scene's apply under way, also one asked for that has not started yet.
    virtual void cancelApplyingWorkspace(QUuid workspaceID) = 0;
    virtual void showWorkspace(QUuid workspaceID) = 0;
    virtual Task<void> deleteWorkspace(OverviewWorkspaceCard card) = 0;

    // Application windows.
    virtual Task<void> raise(OverviewApplicationCard card) = 0;
    virtual Task<void> close(OverviewApplicationCard card) = 0;
    virtual Task<void> layoutApplicationWindow(OverviewApplicationCard card, WindowLayoutSelection selection) = 0;

    // File-manager windows: opening and closing go to the file-manager window store, the
    // layout to the overview store.
    virtual Task<void> openFinderWindow(FinderWindowSnapshot window) = 0;
    virtual Task<void> closeFinderWindow(FinderWindowSnapshot window) = 0;
    virtual Task<void> layoutFinderWindow(FinderWindowSnapshot window, WindowLayoutSelection selection) = 0;
};

} // namespace sorvan
