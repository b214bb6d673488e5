#pragma once

#include "overview/views/OverviewCardOperations.h"

#include <QUuid>

#include <optional>
#include <vector>

namespace sorvan::test {

// Records every card operation; the button states are what the test sets.
class RecordingCardOperations final : public OverviewCardOperations {
public:
    OverviewCardActionState raiseActionState(const OverviewApplicationCard&) const override { return raiseState; }
    OverviewCardActionState closeActionState(const OverviewApplicationCard&) const override { return closeState; }
    OverviewCardActionState layoutActionState(const OverviewApplicationCard&) const override { return layoutState; }
    OverviewCardActionState finderLayoutActionState(const FinderWindowSnapshot&) const override
    {
        return finderLayoutState;
    }
    bool isFinderWindowControlAvailable(const FinderWindowSnapshot&) const override { return finderControl; }

    Task<void> applyWorkspace(OverviewWorkspaceCard card) override
    {
        applied.push_back(card.id);
        co_return;
    }
    void showWorkspace(QUuid workspaceID) override { shown.push_back(workspaceID); }
    Task<void> deleteWorkspace(OverviewWorkspaceCard card) override
    {
        deleted.push_back(card.id);
        co_return;
    }
    Task<void> raise(OverviewApplicationCard card) override
    {
        raised.push_back(card.windowTitle);
        co_return;
    }
    Task<void> close(OverviewApplicationCard card) override
    {
        closed.push_back(card.windowTitle);
        co_return;
    }
    Task<void> layoutApplicationWindow(OverviewApplicationCard card, WindowLayoutSelection selection) override
    {
        laidOut.push_back(card.windowTitle);
        selections.push_back(selection);
        co_return;
    }
    Task<void> openFinderWindow(FinderWindowSnapshot window) override
    {
        openedFinder.push_back(window.sourceWindowID);
        co_return;
    }
    Task<void> closeFinderWindow(FinderWindowSnapshot window) override
    {
        closedFinder.push_back(window.sourceWindowID);
        co_return;
    }
    Task<void> layoutFinderWindow(FinderWindowSnapshot window, WindowLayoutSelection selection) override
    {
        laidOutFinder.push_back(window.sourceWindowID);
        selections.push_back(selection);
        co_return;
    }

    // Every call so far, one count.
    std::size_t callCount() const
    {
        return applied.size() + shown.size() + deleted.size() + raised.size() + closed.size() + laidOut.size()
            + openedFinder.size() + closedFinder.size() + laidOutFinder.size();
    }

    OverviewCardActionState raiseState = OverviewCardActionState::enabled();
    OverviewCardActionState closeState = OverviewCardActionState::enabled();
    OverviewCardActionState layoutState = OverviewCardActionState::enabled();
    OverviewCardActionState finderLayoutState = OverviewCardActionState::enabled();
    bool finderControl = true;

    std::vector<QUuid> applied;
    std::vector<QUuid> shown;
    std::vector<QUuid> deleted;
    std::vector<QString> raised;
    std::vector<QString> closed;
    std::vector<QString> laidOut;
    std::vector<std::int64_t> openedFinder;
    std::vector<std::int64_t> closedFinder;
    std::vector<std::int64_t> laidOutFinder;
    std::vector<WindowLayoutSelection> selections;
};

} // namespace sorvan::test
