/*
 * Changes the simulated desktop under a synchronized monitor and checks the events it reports and
 * the records it logs. A change only queues notifications; they reach the monitor when the loop
 * runs, and it then hands events to the recorder behind events_. Each test therefore synchronizes
 * first, to have subscriptions, then changes the desktop and then runs the loop. What a test does
 * between the change and the loop, such as ending the process or destroying the monitor, decides
 * what the queued notifications meet.
 */
#include "MonitorTestSupport.h"

namespace sorvan::test {
namespace {

namespace AXErrorCode = platform::AXErrorCode;

using MonitorNotifications = MonitorTest;

TEST_F(MonitorNotifications, ReportsEachNotificationAtOnceWithItsWindowNumber)
{
    monitor().synchronize();
    sim().desktop().setWindowBounds(window_.number, {{120, 100}, {400, 300}});
    // The origin moves from x 120 to 140 and the width grows from 400 to 500, so this one change
    // gives both a move and a resize. The change before it kept the size and gives a move alone.
    sim().desktop().setWindowBounds(window_.number, {{140, 100}, {500, 300}});
    loop_.runUntilIdle();

    const LiveProcessIdentity notes = identity(notes_);
    EXPECT_EQ(events_, (std::vector<WindowNotificationEvent>{{notes, window_.number, QStringLiteral("AXMoved")},
                                                             {notes, window_.number, QStringLiteral("AXMoved")},
                                                             {notes, window_.number, QStringLiteral("AXResized")}}));
    const std::vector<json::Value> received = recordsNamed(QStringLiteral("received"));
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received.front().at("windowID"), window_.number);
    EXPECT_FALSE(received.front().contains("axError"));
}

TEST_F(MonitorNotifications, ADestroyedWindowsEventKeepsItsNumber)
{
    monitor().synchronize();
    sim().desktop().closeWindow(window_.number);
    loop_.runUntilIdle();

    EXPECT_EQ(events_, (std::vector<WindowNotificationEvent>{
                           {identity(notes_), window_.number, QStringLiteral("AXUIElementDestroyed")}}));

    // The window is no longer subscribed to: a new window of the same number is a new one.
    EXPECT_EQ(monitor().readBounds(events_.front()), std::nullopt);
}

TEST_F(MonitorNotifications, ANotificationFromAQuitApplicationDetachesItWithoutAnEvent)
{
    monitor().synchronize();
    const std::size_t before = records().size();
    sim().desktop().setWindowBounds(window_.number, {{120, 100}, {400, 300}});
    // The process quits before the loop runs, so the move is still queued and arrives for an
    // application that is gone. The log then gains a detached record and no received one.
    sim().desktop().terminateProcess(notes_.pid);
    loop_.runUntilIdle();

    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(recordNames(before), QStringList{QStringLiteral("detached")});
}

TEST_F(MonitorNotifications, ANewWindowWithoutAReadableNumberReReadsTheWindowList)
{
    monitor().synchronize();
    const sim::SimWindow created = sim().openWindow(notes_, {{600, 100}, {400, 300}});
    // Set before the loop runs, so the monitor meets the error when it handles the queued
    // creation.
    sim().desktop().answerGetWindow(created.number, sim::SimGetWindowAnswer{AXErrorCode::cannotComplete, 0});
    const std::size_t before = records().size();
    loop_.runUntilIdle();

    const QStringList names = recordNames(before);
    ASSERT_GE(names.size(), 3);
    EXPECT_EQ(names.mid(0, 3), (QStringList{QStringLiteral("received:AXWindowCreated"), QStringLiteral("inventory"),
                                            QStringLiteral("identity")}));
    // The count of two is the fixture's window and the new one. The identity record after it
    // carries the error of the number that could not be read.
    EXPECT_EQ(records()[before + 1].at("detail"), "AXWindows count=2");
    EXPECT_EQ(records()[before + 2].at("axError"), AXErrorCode::cannotComplete);
    ASSERT_FALSE(events_.empty());
    EXPECT_EQ(events_.front(),
              (WindowNotificationEvent{identity(notes_), std::nullopt, QStringLiteral("AXWindowCreated")}));

    // Once its number reads, the next notification of it subscribes it.
    sim().desktop().answerGetWindow(created.number, sim::SimGetWindowAnswer{AXErrorCode::success, created.number});
    sim().desktop().setWindowMinimized(created.number, true);   // the old window comes to the front
    sim().desktop().setWindowMinimized(created.number, false);  // and the new one again
    loop_.runUntilIdle();
    EXPECT_EQ(events_.back(),
              (WindowNotificationEvent{identity(notes_), created.number, QStringLiteral("AXMainWindowChanged")}));
    sim().desktop().setWindowBounds(created.number, {{620, 100}, {400, 300}});
    loop_.runUntilIdle();
    EXPECT_EQ(events_.back(), (WindowNotificationEvent{identity(notes_), created.number, QStringLiteral("AXMoved")}));
}

// The mend: the observers' callbacks reach the monitor without holding it, so destroying the
// monitor must cancel them, notifications already queued on the main actor included.
TEST_F(MonitorNotifications, DoesNotCallBackWhenDestroyedWithNotificationsQueued)
{
    monitor().synchronize();
    sim().desktop().setWindowBounds(window_.number, {{120, 100}, {500, 300}});
    sim().desktop().closeWindow(window_.number);
    sim().openWindow(notes_, {{600, 100}, {400, 300}});

    // Nothing has been delivered yet: the move, the resize, the closing and the creation are still
    // queued here, and the loop must then run without a single observer callback.
    destroyMonitor();
    loop_.runUntilIdle();

    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(sim().desktop().callCount(QStringLiteral("AXObserverCallback")), 0);
}

} // namespace
} // namespace sorvan::test
