/*
 * Checks what the store turns on and off when the drawer is shown or hidden and when the preview
 * preference, accessibility trust, tab or window scope changes. The tests call the store and then
 * read what reached the scheduler, monitor, refreshers and Finder store, mostly as counters and
 * recorded calls. Refreshes stay open until the test completes them, so it can look at the store
 * while one is running. The last group covers the refresh of Scene snapshots, which needs several
 * of these conditions at once.
 */
#include "RefreshFixture.h"

#include "localisation/StringInterpolation.h"
#include "system/finder/WindowConsoleStore.h"

namespace sorvan::test {
namespace {

class DrawerSwitches : public RefreshFixture {
protected:
    // Reads the flag in the Finder store, so the tests see what the overview store passed on and
    // not its own record.
    bool polling() const { return finderStore->isWindowControlStatePollingActive.value(); }
};

TEST_F(DrawerSwitches, ShowingStartsPollingAndPreviewsHidingStopsThem)
{
    store->setDrawerPresentationActive(true);
    EXPECT_TRUE(polling());
    EXPECT_TRUE(scheduler->active);
    EXPECT_EQ(scheduler->reschedules, 1);
    EXPECT_EQ(monitor->synchronizations, 1);

    // Puts in a display by hand, so that its absence after hiding shows it was cleared and not
    // that it was never set.
    store->locationContext.modify([](WorkspaceLocationContext& context) {
        context.currentDisplayID = QStringLiteral("display-1");
    });
    store->setDrawerPresentationActive(false);
    EXPECT_FALSE(polling());
    EXPECT_FALSE(scheduler->active);
    EXPECT_EQ(scheduler->cancels, std::vector<bool>{true}) << "stopped with every preview state cleared";
    EXPECT_FALSE(store->locationContext.value().currentDisplayID);
    EXPECT_FALSE(store->drawerDisplayID());
    EXPECT_EQ(monitor->synchronizations, 2) << "the monitor follows the trust, not the drawer";
}

TEST_F(DrawerSwitches, PreviewsFollowThePreferenceWhileShown)
{
    // Set while the drawer is hidden: showing it then starts polling but leaves the scheduler
    // alone, so the two do not share one switch.
    store->setWindowPreviewEnabled(false);
    store->setDrawerPresentationActive(true);
    EXPECT_TRUE(polling());
    EXPECT_FALSE(scheduler->active);
    EXPECT_EQ(scheduler->reschedules, 0);

    store->setWindowPreviewEnabled(true);
    EXPECT_TRUE(scheduler->active);
    EXPECT_EQ(scheduler->reschedules, 1);
    store->setWindowPreviewEnabled(true);
    EXPECT_EQ(scheduler->reschedules, 1) << "the same preference again changes nothing";

    store->setWindowPreviewEnabled(false);
    EXPECT_FALSE(scheduler->active);
    EXPECT_EQ(scheduler->cancels, std::vector<bool>{true});
    EXPECT_TRUE(polling());
}

TEST_F(DrawerSwitches, AnUnchangedTrustChangesNothing)
{
    // Showing the drawer already moves these counters, so the values are taken afterwards and
    // compared with what two further trust checks leave.
    store->setDrawerPresentationActive(true);
    const auto reschedules = scheduler->reschedules;
    const auto targetUpdates = scheduler->targetUpdates.size();
    const auto generation = store->refreshGeneration();
    EXPECT_TRUE(store->updateAccessibilityAuthorization());
    EXPECT_TRUE(store->updateAccessibilityAuthorization());
    EXPECT_EQ(monitor->synchronizations, 1);
    EXPECT_EQ(monitor->detachments, 0);
    EXPECT_EQ(scheduler->reschedules, reschedules);
    EXPECT_EQ(scheduler->targetUpdates.size(), targetUpdates);
    EXPECT_EQ(store->refreshGeneration(), generation);
}

TEST_F(DrawerSwitches, LosingTrustDropsWhatDependsOnItAndRegainingResumes)
{
    store->setDrawerPresentationActive(true);
    // The message and the on-screen identity are put in so that the loss of trust has something to
    // clear.
    store->showMessage(L10n::readyText(QStringLiteral("done")), OverviewStore::Message::Style::success);
    store->onScreenIdentities.set({{300, 71}});
    const auto refreshGeneration = store->refreshGeneration();
    const auto visibilityGeneration = store->visibilityGeneration();

    // Changing the fake alone does nothing to the store; the call below makes it read the trust
    // again.
    trust->trusted = false;
    EXPECT_FALSE(store->updateAccessibilityAuthorization());
    EXPECT_FALSE(store->isAccessibilityAuthorized.value());
    EXPECT_EQ(monitor->detachments, 1);
    // Both generations go up by one when trust is lost. Regaining it must not raise the refresh
    // generation again, as the last check shows.
    EXPECT_EQ(store->refreshGeneration(), refreshGeneration + 1);
    EXPECT_EQ(store->visibilityGeneration(), visibilityGeneration + 1);
    EXPECT_FALSE(scheduler->active);
    EXPECT_EQ(scheduler->cancels, std::vector<bool>{true});
    // Stops the test if nothing was recorded, since back() on an empty vector is undefined.
    ASSERT_FALSE(scheduler->targetUpdates.empty());
    EXPECT_EQ(scheduler->targetUpdates.back(), std::make_pair(std::size_t{0}, true));
    EXPECT_FALSE(store->message.value());
    EXPECT_TRUE(store->onScreenIdentities.value().empty());
    EXPECT_FALSE(polling());

    trust->trusted = true;
    EXPECT_TRUE(store->updateAccessibilityAuthorization());
    // One synchronisation from showing the drawer and one from regaining trust; losing it counts
    // as a detachment instead.
    EXPECT_EQ(monitor->synchronizations, 2);
    EXPECT_EQ(monitor->detachments, 1);
    EXPECT_TRUE(polling());
    EXPECT_TRUE(scheduler->active);
    EXPECT_EQ(store->refreshGeneration(), refreshGeneration + 1) << "gaining trust drops nothing";
}

TEST_F(DrawerSwitches, SelectingTheSameTabAgainDoesNotReschedule)
{
    store->selectCategory(OverviewCategory::application);
    EXPECT_EQ(scheduler->category, OverviewCategory::application);
    EXPECT_EQ(scheduler->reschedules, 1);
    store->selectCategory(OverviewCategory::application);
    EXPECT_EQ(scheduler->reschedules, 1);
    // No category is a selection of its own, so going to it from the application tab reschedules
    // once more.
    store->selectCategory(std::nullopt);
    EXPECT_EQ(scheduler->category, std::nullopt);
    EXPECT_EQ(scheduler->reschedules, 2);
    EXPECT_EQ(store->selectedCategory(), std::nullopt);
}

TEST_F(DrawerSwitches, ANewScopeDropsEveryPreviewTarget)
{
    store->setWindowScope(OverviewWindowScope::all);
    EXPECT_EQ(store->windowScope.value(), OverviewWindowScope::all);
    EXPECT_EQ(scheduler->targetUpdates, (std::vector<std::pair<std::size_t, bool>>{{0, true}}));
    // The scope is already all, so no second target update is recorded.
    store->setWindowScope(OverviewWindowScope::all);
    EXPECT_EQ(scheduler->targetUpdates.size(), 1u);
}

TEST_F(DrawerSwitches, AVisibilityChangeWhileHiddenDoesNothing)
{
    // Counts the trust reads made so far, because the handler has to return before it even asks
    // for the trust.
    const int reads = trust->reads;
    start(store->handleWindowVisibilityChange());
    EXPECT_EQ(trust->reads, reads) << "not even a trust re-read";
    EXPECT_TRUE(refresher->calls.empty());
}

TEST_F(DrawerSwitches, AVisibilityChangeRefreshesSilentlyUnlessARefreshOrLayoutRuns)
{
    store->setDrawerPresentationActive(true);
    // This refresh stays open until completeCatalog(0), so the visibility change arrives while it
    // is running and adds no second call.
    start(store->refresh(true, std::nullopt));
    start(store->handleWindowVisibilityChange());
    EXPECT_EQ(refresher->calls.size(), 1u) << "a visible refresh runs";
    completeCatalog(0);

    store->layoutOperations.modify([](auto& targets) { targets.insert(WindowLayoutTarget::finder({7, 70, 300})); });
    start(store->handleWindowVisibilityChange());
    EXPECT_EQ(refresher->calls.size(), 1u) << "a layout runs";
    // Cleared by hand, since no real layout will finish here; otherwise the next change would be
    // turned away as well.
    store->layoutOperations.set({});

    const auto change = start(store->handleWindowVisibilityChange());
    ASSERT_EQ(refresher->calls.size(), 2u);
    // The silent refresh is not limited to particular processes. It also leaves isRefreshing
    // false, although its call is still open at this point.
    EXPECT_FALSE(refresher->calls[1]->processes);
    EXPECT_FALSE(store->isRefreshing.value()) << "silent";
    completeCatalog(1);
    EXPECT_TRUE(change.isFinished());
}

TEST_F(DrawerSwitches, AVisibilityChangeWithoutTrustStopsAfterTheReRead)
{
    store->setDrawerPresentationActive(true);
    // Withdrawn after the drawer was shown, so the store still believes it is trusted until the
    // handler reads it again.
    trust->trusted = false;
    start(store->handleWindowVisibilityChange());
    EXPECT_FALSE(store->isAccessibilityAuthorized.value());
    EXPECT_TRUE(refresher->calls.empty());
}

class SnapshotRefresh : public RefreshFixture {
protected:
    SnapshotRefresh()
    {
        // Has to be set before makeStore, so that the store is built with it.
        snapshotRefresher = std::make_shared<GatedSnapshotRefresher>();
        makeStore();
    }

    // Every condition but the one the test withholds.
    void showScenes()
    {
        store->setDrawerPresentationActive(true);
        store->selectCategory(OverviewCategory::workspace);
        // Lets the started work run as far as the gated refresher, so the run is recorded before
        // the test looks.
        settle();
    }
};

TEST_F(SnapshotRefresh, RunsOnceWhileTheScenesAreShownAndClearsItsHandle)
{
    showScenes();
    ASSERT_EQ(snapshotRefresher->runs.size(), 1u);
    EXPECT_TRUE(store->isWorkspaceSnapshotRefreshRunning());
    // The first run is still held at its gate, so this request must not start another.
    store->startWorkspaceSnapshotRefreshIfNeeded();
    settle();
    EXPECT_EQ(snapshotRefresher->runs.size(), 1u) << "one at a time";

    // Opening the gate ends the run, and settling lets the store clear its handle. Without that,
    // the next request would be taken for a second one running at the same time.
    snapshotRefresher->runs[0]->open();
    settle();
    EXPECT_FALSE(store->isWorkspaceSnapshotRefreshRunning());
    store->startWorkspaceSnapshotRefreshIfNeeded();
    settle();
    EXPECT_EQ(snapshotRefresher->runs.size(), 2u);
}

TEST_F(SnapshotRefresh, WithoutScreenRecordingItEndsWithoutRefreshing)
{
    // The other conditions hold, so the work begins, finds no permission and ends without reaching
    // the refresher.
    screenCapture->granted = false;
    showScenes();
    EXPECT_TRUE(snapshotRefresher->runs.empty());
    EXPECT_FALSE(store->isWorkspaceSnapshotRefreshRunning());
}

TEST_F(SnapshotRefresh, NeverStartsOffTheScenesTabOrWithoutPreviews)
{
    store->setDrawerPresentationActive(true);
    store->selectCategory(OverviewCategory::application);
    settle();
    EXPECT_FALSE(store->isWorkspaceSnapshotRefreshRunning());
    // Swaps the missing condition: now the Scenes tab is selected but previews are off. Turning
    // them on at the end completes the set and starts the run without a separate request.
    store->setWindowPreviewEnabled(false);
    store->selectCategory(OverviewCategory::workspace);
    settle();
    EXPECT_FALSE(store->isWorkspaceSnapshotRefreshRunning());
    EXPECT_TRUE(snapshotRefresher->runs.empty());
    store->setWindowPreviewEnabled(true);
    settle();
    EXPECT_EQ(snapshotRefresher->runs.size(), 1u) << "enabling previews starts it";
}

TEST_F(SnapshotRefresh, DisablingPreviewsOrLosingTrustCancelsIt)
{
    showScenes();
    ASSERT_EQ(snapshotRefresher->runs.size(), 1u);
    // The handle is gone at once, without settling, although the gate of the first run was never
    // opened.
    store->setWindowPreviewEnabled(false);
    EXPECT_FALSE(store->isWorkspaceSnapshotRefreshRunning());
    // Settling lets the cancelled run end after its successor has started, the order in which a
    // late cleanup could wipe the new handle.
    store->setWindowPreviewEnabled(true);
    settle();
    ASSERT_EQ(snapshotRefresher->runs.size(), 2u);
    EXPECT_TRUE(store->isWorkspaceSnapshotRefreshRunning())
        << "the cancelled one ended after the new one started, and left its handle alone";

    trust->trusted = false;
    store->updateAccessibilityAuthorization();
    EXPECT_FALSE(store->isWorkspaceSnapshotRefreshRunning());
}

TEST_F(DrawerSwitches, WithoutARefresherNoSnapshotRefreshStarts)
{
    // Uses the plain fixture, which sets no snapshot refresher. The drawer and the tab are as in
    // showScenes, so the missing refresher is what keeps the run from starting.
    store->setDrawerPresentationActive(true);
    store->selectCategory(OverviewCategory::workspace);
    settle();
    EXPECT_FALSE(store->isWorkspaceSnapshotRefreshRunning());
}

} // namespace
} // namespace sorvan::test
