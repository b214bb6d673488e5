/*
 * Checks how the store gathers window notifications into batches and serves them. An event is
 * queued while the drawer is shown; a task then sleeps 150 ms, takes what is pending, and either
 * reads the new frames of listed windows in place or refreshes the processes concerned. A refresh
 * or a layout holds the task back, and its end starts a new one if events are left. The tests move
 * the loop's clock by hand to stand just before or just after the delay. Frame reads, refresher
 * calls and log lines show which way a batch went.
 */
#include "OverviewSamples.h"
#include "WindowActionFixture.h"

#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

// The drawer shown over a desktop where the catalog and the cards list Mail's window 80
// (card 1, token 1) and window 81 (card 2, token 2); the monitor reads the frames given.
class NotificationBatches : public WindowActionFixture {
protected:
    // The drawer is shown first because events are dropped while it is hidden. The scripted
    // monitor has new frames for both windows, so a bounds change in a card shows that the window
    // was really read.
    void SetUp() override
    {
        store->setDrawerPresentationActive(true);
        listLive(catalogWindow(LiveWindowKind::application, mail, 1, 80, {}));
        listLive(catalogWindow(LiveWindowKind::application, mail, 2, 81, {}));
        store->allApplicationCards.set({applicationCard(1, mail, 80), applicationCard(2, mail, 81)});
        frameMonitor->frames = {{80, moved}, {81, moved}};
        settle();
    }

    // Window 80 is the default; passing std::nullopt makes an event that names no window.
    WindowNotificationEvent event(const char* name, std::optional<std::uint32_t> windowID = 80) const
    {
        return WindowNotificationEvent{mail, windowID, QString::fromUtf8(name)};
    }

    // Settling lets the sleeping task start but does not use up its delay; the tests still run the
    // loop for the full 150 ms afterwards.
    void send(const WindowNotificationEvent& notification)
    {
        store->enqueueWindowNotification(notification);
        settle();
    }

    // Keeps to one log category, so messages of other parts of the store can't upset the exact
    // comparisons.
    QStringList logged() const { return log.texts(lcWindowNotificationUpdates()); }

    LiveProcessIdentity mail = processOf(QStringLiteral("com.example.mail"), 200);
    const WorkspaceRect moved{300, 200, 500, 400};
    LogCapture log;
};

TEST_F(NotificationBatches, WithTheDrawerHiddenNothingIsQueued)
{
    store->setDrawerPresentationActive(false);
    send(event("AXMoved"));
    EXPECT_TRUE(store->pendingWindowNotifications().isEmpty());
    EXPECT_FALSE(store->hasWindowNotificationTask());
}

// Equal events are merged in the queue, and different geometry events of one window are merged
// again when served: three sent, two pending, one frame read.
TEST_F(NotificationBatches, AMoveAndAResizeOfOneListedWindowAreOneBoundsUpdateAfterTheDelay)
{
    send(event("AXMoved"));
    send(event("AXMoved"));
    send(event("AXResized"));
    EXPECT_EQ(store->pendingWindowNotifications().events.size(), 2u) << "a repeat adds nothing";

    // Together with the 1 ms below this pins the delay to 150 ms: nothing at 149, one read at 150.
    loop.runFor(149ms);
    EXPECT_EQ(frameMonitor->reads, 0);
    loop.runFor(1ms);

    EXPECT_EQ(frameMonitor->reads, 1);
    EXPECT_EQ(store->allApplicationCards.value().at(0).bounds, moved);
    EXPECT_EQ(logged(), QStringList{QStringLiteral("geometry-updated pid=200 window=80")});
    EXPECT_TRUE(refresher->calls.empty());
    EXPECT_FALSE(store->hasWindowNotificationTask());
    // The update must also be counted out again, or a later refresh or layout would wait for it.
    EXPECT_EQ(store->activeRefreshCount(), 0);
}

// A failure's mark warns of the window as the failure left it. Once the window has moved (a
// migration or an apply placed it, or the person moved it), the marks of its failed close and
// its failed layout go; a window that stayed keeps them.
TEST_F(NotificationBatches, AWindowThatMovedSinceItsFailuresLosesTheirMarks)
{
    const WorkspaceControlError refused(QStringLiteral("关闭窗口"), {QStringLiteral("com.example.mail"), QStringLiteral("Mail")},
                                        1, QStringLiteral("存储表单"), -25204);
    const OverviewApplicationCard first = store->allApplicationCards.value().at(0);
    const OverviewApplicationCard second = store->allApplicationCards.value().at(1);
    // Both windows get the same failed close, so the one that stays serves as the comparison.
    store->lastActionFailures.set({{first.id, OverviewWindowActionFailure::control(OverviewWindowActionFailure::Action::close, refused)},
                                   {second.id, OverviewWindowActionFailure::control(OverviewWindowActionFailure::Action::close, refused)}});
    const WindowLayoutTarget target = WindowLayoutTarget::application(*first.accessibilityIdentity);
    store->layoutFailures.set({{target, WindowLayoutFailure::Control{refused}}});

    // Names window 80 alone. The monitor has a new frame for window 81 too, but without an event
    // it is not read, and its mark stays.
    send(event("AXMoved"));
    loop.runFor(150ms);

    ASSERT_EQ(store->allApplicationCards.value().at(0).bounds, moved);
    EXPECT_FALSE(store->lastActionFailures.value().contains(first.id)) << "the moved window keeps its close's mark";
    EXPECT_FALSE(store->layoutFailures.value().contains(target)) << "the moved window keeps its layout's mark";
    EXPECT_TRUE(store->lastActionFailures.value().contains(second.id)) << "the window that stayed lost its mark";
}

// A created window can't be served by reading a frame, so its process is refreshed, and that
// covers the move in the same batch as well. Two events of one process give count=1 and
// event-count=2.
TEST_F(NotificationBatches, ACreatedWindowMakesItsProcessRefreshWithoutBoundsUpdates)
{
    send(event("AXWindowCreated", 82));
    send(event("AXMoved"));
    loop.runFor(150ms);

    EXPECT_EQ(frameMonitor->reads, 0);
    ASSERT_EQ(refresher->calls.size(), 1u);
    EXPECT_EQ(refresher->calls[0]->processes, LiveProcessIdentitySet{mail});
    EXPECT_FALSE(store->isRefreshing.value()) << "a notification refresh is silent";
    EXPECT_EQ(logged(), QStringList{QStringLiteral("process-refresh count=1 event-count=2")});
    // The task lives until its refresh ends, not just until it has started it.
    EXPECT_TRUE(store->hasWindowNotificationTask());
    finish(0);
    EXPECT_FALSE(store->hasWindowNotificationTask());
}

// A geometry notification that cannot be served in place: its process is refreshed instead.
struct UnservedCase {
    const char* name;
    std::optional<std::uint32_t> windowID;
    // False empties the scripted monitor, so the window is listed but its frame can't be read.
    bool frameReadable;
};

void PrintTo(const UnservedCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnservedGeometry : public NotificationBatches, public ::testing::WithParamInterface<UnservedCase> {};

TEST_P(UnservedGeometry, RefreshesItsProcess)
{
    const UnservedCase& c = GetParam();
    if (!c.frameReadable)
        frameMonitor->frames.clear();
    send(event("AXResized", c.windowID));
    loop.runFor(150ms);

    ASSERT_EQ(refresher->calls.size(), 1u);
    EXPECT_EQ(refresher->calls[0]->processes, LiveProcessIdentitySet{mail});
    // The card keeps its old bounds until the refresh delivers new ones; no guess is written in
    // between.
    EXPECT_EQ(store->allApplicationCards.value().at(0).bounds, applicationCard(1, mail, 80).bounds);
    EXPECT_EQ(logged(), QStringList{QStringLiteral("process-refresh count=1 event-count=1")});
}

// The three ways to miss: no window number to look up, number 99 where 80 and 81 are listed, and a
// listed window whose frame read gives nothing.
INSTANTIATE_TEST_SUITE_P(Events, UnservedGeometry,
                         ::testing::Values(UnservedCase{"WithoutWindowNumber", std::nullopt, true},
                                           UnservedCase{"OfAnUnlistedWindow", 99, true},
                                           UnservedCase{"WithAnUnreadableFrame", 80, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NotificationBatches, WithoutAMonitorAGeometryNotificationRefreshesItsProcess)
{
    services.windowNotifications = nullptr;
    // The store takes its services when it is made, so it has to be built again, and with it go
    // the shown drawer and the cards that SetUp() had set.
    makeStore();
    store->setDrawerPresentationActive(true);
    store->allApplicationCards.set({applicationCard(1, mail, 80)});
    send(event("AXMoved"));
    loop.runFor(150ms);
    ASSERT_EQ(refresher->calls.size(), 1u);
    EXPECT_EQ(refresher->calls[0]->processes, LiveProcessIdentitySet{mail});
}

TEST_F(NotificationBatches, AnEventDuringARefreshWaitsForItsEndThenTheDelay)
{
    startRefresh();
    send(event("AXMoved"));
    // Far longer than the delay, yet no task exists: during a refresh the event just stays queued.
    loop.runFor(1s);
    EXPECT_FALSE(store->hasWindowNotificationTask());
    EXPECT_EQ(frameMonitor->reads, 0);

    // The delay is counted from the end of the refresh, not from the event, so the second already
    // spent does not shorten it.
    finish(0);
    EXPECT_TRUE(store->hasWindowNotificationTask());
    loop.runFor(149ms);
    EXPECT_EQ(frameMonitor->reads, 0);
    loop.runFor(1ms);
    EXPECT_EQ(frameMonitor->reads, 1);
}

// A layout that wants to begin between two bounds updates stops the batch. Both events go back
// into the queue, including the one already served, and are read again after the layout.
TEST_F(NotificationBatches, ALayoutStartingDuringABoundsUpdatePutsTheWholeBatchBack)
{
    layoutController->gate = std::make_shared<Gate>();
    // The cards from SetUp() need these capabilities for a layout to be allowed to start.
    store->allApplicationCards.modify([](auto& cards) {
        for (OverviewApplicationCard& card : cards)
            card.capabilities = {LiveWindowCapabilities::raise, LiveWindowCapabilities::move, LiveWindowCapabilities::resize};
    });
    // A copy taken before the update, so the request does not depend on the list that is being
    // changed.
    const OverviewApplicationCard laidOut = store->allApplicationCards.value().at(0);
    // The first bounds update starts a layout, which begins while the second update runs.
    bool started = false;
    // Runs on each change of the cards; the exchange lets just the first change start a layout,
    // since later ones come from the second update and the layout.
    const auto startLayout = store->allApplicationCards.observe([&](const auto&) {
        if (std::exchange(started, true))
            return;
        spawn(loop.executor(), store->layoutApplicationWindow(laidOut, {WindowLayoutTemplate::fullScreen, 0}));
    });
    send(event("AXMoved", 80));
    send(event("AXMoved", 81));
    loop.runFor(150ms);

    // Both frames were read before the batch was put back, so the second round below brings the
    // total to 4.
    EXPECT_EQ(frameMonitor->reads, 2);
    EXPECT_EQ(store->pendingWindowNotifications().events.size(), 2u);
    EXPECT_FALSE(store->hasWindowNotificationTask());
    EXPECT_EQ(layoutController->calls, 1) << "the layout went on once the updates were counted out";

    // The end of the layout starts a task for the events put back; no new notification is needed.
    layoutController->gate->open();
    settle();
    EXPECT_TRUE(store->hasWindowNotificationTask());
    loop.runFor(150ms);
    EXPECT_EQ(frameMonitor->reads, 4);
    EXPECT_TRUE(store->pendingWindowNotifications().isEmpty());
    EXPECT_TRUE(refresher->calls.empty());
}

TEST_F(NotificationBatches, WithoutAccessibilityAWakingTaskLeavesTheEventsPending)
{
    send(event("AXMoved"));
    // Access is withdrawn while the task sleeps. On waking it finds this out, reads nothing and
    // ends, but keeps the event for later.
    trust->trusted = false;
    store->updateAccessibilityAuthorization();
    loop.runFor(150ms);
    EXPECT_EQ(frameMonitor->reads, 0);
    EXPECT_FALSE(store->hasWindowNotificationTask());
    EXPECT_EQ(store->pendingWindowNotifications().events.size(), 1u);
}

// A task that still sleeps has done nothing yet, so it can be cancelled and its events dropped.
TEST_F(NotificationBatches, HidingTheDrawerCancelsASleepingTaskAndDropsThePendingEvents)
{
    send(event("AXMoved"));
    send(event("AXWindowCreated", 82));
    ASSERT_TRUE(store->hasWindowNotificationTask());

    store->setDrawerPresentationActive(false);
    EXPECT_FALSE(store->hasWindowNotificationTask());
    EXPECT_TRUE(store->pendingWindowNotifications().isEmpty());
    store->setDrawerPresentationActive(true);
    // Shows that showing the drawer again does not bring back the old task or its events.
    loop.runFor(1s);
    EXPECT_EQ(frameMonitor->reads, 0);
    EXPECT_TRUE(refresher->calls.empty());
}

// Once the delay is over the task is in its refresh and has to count that refresh out, so hiding
// the drawer leaves it running.
TEST_F(NotificationBatches, HidingTheDrawerLetsATaskPastItsSleepRunToItsEnd)
{
    send(event("AXWindowCreated", 82));
    loop.runFor(150ms);
    ASSERT_EQ(refresher->calls.size(), 1u);

    store->setDrawerPresentationActive(false);
    EXPECT_TRUE(store->hasWindowNotificationTask()) << "not cancelled in its refresh";
    store->setDrawerPresentationActive(true);
    // Arrives while the first task is still in its refresh; it is queued and gets its own task
    // when that one ends.
    store->enqueueWindowNotification(event("AXWindowCreated", 83));
    settle();
    finish(0);

    EXPECT_EQ(store->activeRefreshCount(), 0);
    EXPECT_TRUE(store->loadingCategories.value().empty()) << "every tab shows its cards or its empty text";
    EXPECT_TRUE(store->hasWindowNotificationTask()) << "its end starts the next task";
    loop.runFor(150ms);
    ASSERT_EQ(refresher->calls.size(), 2u);
    store->enqueueWindowNotification(event("AXWindowCreated", 84));
    // The second refresh is still open, so the event for window 84 waits however long the loop
    // runs.
    loop.runFor(1s);
    EXPECT_EQ(refresher->calls.size(), 2u) << "no second task runs beside it";
}

TEST_F(NotificationBatches, ABurstOfGeometryNotificationsOfFiftyWindowsIsOneBatch)
{
    std::vector<OverviewApplicationCard> cards;
    for (std::uint32_t window = 0; window < 50; ++window) {
        // Tokens 100 to 149 and window numbers 1000 to 1049 stay clear of the two windows listed
        // by SetUp().
        const int token = 100 + static_cast<int>(window);
        listLive(catalogWindow(LiveWindowKind::application, mail, token, 1000 + window, {}));
        cards.push_back(applicationCard(token, mail, 1000 + window));
        frameMonitor->frames[1000 + window] = moved;
    }
    store->allApplicationCards.set(cards);

    const char* const names[] = {"AXMoved", "AXResized", "AXWindowMoved", "AXWindowResized"};
    // 1000 steps of 149 µs take 149 ms, so the last event still falls within the delay of the
    // first. Each window gets 20 events under two names; window 0, for example, gets AXMoved and
    // AXWindowMoved in turn.
    for (int sent = 0; sent < 1000; ++sent) {
        store->enqueueWindowNotification(event(names[sent % 4], 1000 + static_cast<std::uint32_t>(sent % 50)));
        loop.runFor(149us);
    }
    loop.runFor(150ms);

    // One read and one log line for each of the 50 windows: the number of reads follows the
    // windows, not the 1000 events.
    EXPECT_EQ(frameMonitor->reads, 50);
    EXPECT_EQ(logged().size(), 50);
    EXPECT_TRUE(refresher->calls.empty());
    EXPECT_TRUE(std::ranges::all_of(store->allApplicationCards.value(),
                                    [&](const OverviewApplicationCard& card) { return card.bounds == moved; }));
}

} // namespace
} // namespace sorvan::test
