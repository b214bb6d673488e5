/*
 * These tests cover the announcements a desktop makes to whoever observes its changes. A callback
 * registered with observeChanges runs after a change has been made, whether by a direct call, by a
 * read that lands a late window, or by the desktop's timer. The returned token holds the
 * subscription, so each test keeps it in a variable for as long as it wants to hear. Time comes
 * from virtual clocks, except in the last test, which uses a real second thread.
 */
#include "SimTestSupport.h"

#include "foundation/VirtualClock.h"
#include "foundation/VirtualLoop.h"
#include "platform/sim/SimDesktopTimer.h"
#include "platform/SystemWorkspace.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace sorvan::sim {
namespace {

using namespace std::chrono_literals;

class SimDesktopChanges : public SimDesktopTest {
protected:
    void SetUp() override
    {
        SimDesktopTest::SetUp();
        app = sim().launchApp(QStringLiteral("com.example.notes"));
        window = sim().openWindow(app, {100, 120, 400, 300});
    }

    SimProcess app;
    SimWindow window;
};

TEST_F(SimDesktopChanges, AnnouncesEachChangeOutsideTheLockSoThatTheCallbackMayLook)
{
    std::vector<WorkspaceRect> seen;
    const ObservationToken token = sim().desktop().observeChanges([&] {
        // Under the lock this read would never return.
        seen.push_back(sim().desktop().window(window.number)->bounds);
    });

    sim().desktop().setWindowBounds(window.number, {10, 40, 400, 300});
    sim().desktop().setWindowMinimized(window.number, true);

    // Minimising leaves the bounds alone, so the second announcement records the same rectangle
    // again: two changes, two equal entries.
    EXPECT_EQ(seen, (std::vector<WorkspaceRect>{{10, 40, 400, 300}, {10, 40, 400, 300}}));
}

TEST_F(SimDesktopChanges, AnnouncesNothingForARefusedChangeOrAPlainRead)
{
    int calls = 0;
    const ObservationToken token = sim().desktop().observeChanges([&] { ++calls; });

    // No window has the number 9999, so the call throws, and a change that was refused must not be
    // announced.
    EXPECT_THROW(sim().desktop().setWindowBounds(9999, {0, 0, 10, 10}), std::invalid_argument);
    (void)sim().desktop().snapshot();
    (void)sim().system().screens->screens();

    EXPECT_EQ(calls, 0);
}

// A change scripted to show late lands when the desktop is next looked at; whoever draws the
// desktop hears of it then, even when the look was a plain read.
TEST_F(SimDesktopChanges, AnnouncesALateChangeWhenAReadLandsIt)
{
    VirtualClock clock;
    sim().useClock(clock);
    SimInstalledApplication editor;
    editor.bundleIdentifier = QStringLiteral("com.example.editor");
    editor.path = QStringLiteral("/Applications/Editor.app");
    editor.processName = QStringLiteral("Editor");
    SimWindow untitled;
    untitled.bounds = {200, 200, 500, 400};
    untitled.title = QStringLiteral("Untitled");
    editor.windowsOnOpen = {untitled};
    editor.windowDelay = 300ms;
    sim().desktop().installApplication(editor);
    // The application is opened before the observer is registered, so whatever the opening itself
    // announces is not counted.
    sim().system().workspace->openApplication(QUrl::fromLocalFile(editor.path), platform::OpenConfiguration{},
                                              [](std::optional<platform::RunningApplication>, std::exception_ptr) {});
    int calls = 0;
    const ObservationToken token = sim().desktop().observeChanges([&] { ++calls; });

    // Moving the clock to the moment the window is due does not land it; the snapshot below does,
    // and triggers the announcement.
    clock.advanceTo(clock.elapsed() + 300ms);
    EXPECT_EQ(calls, 0) << "nothing looked yet";
    const SimDesktopSetup desktop = sim().desktop().snapshot();

    // The fixture has already opened a window for Notes, so finding Untitled first shows that the
    // late window landed in front of it.
    EXPECT_EQ(desktop.windows.front().title, QStringLiteral("Untitled"));
    EXPECT_EQ(calls, 1);
    (void)sim().desktop().snapshot();
    // The window has landed by now, so a second read finds nothing due and announces nothing.
    EXPECT_EQ(calls, 1);
}

// With the desktop's timer running, a window an application opens late shows at its moment,
// though nothing reads the desktop: whoever draws it hears of the window then, and no sooner.
TEST_F(SimDesktopChanges, ItsTimerLandsALateWindowAtItsMomentWithoutAnyRead)
{
    VirtualLoop loop;
    // The desktop, the timer and the loop share one clock. The delay of two seconds can therefore
    // be compared directly with the loop's elapsed time.
    sim().useClock(loop.clock());
    SimInstalledApplication editor;
    editor.bundleIdentifier = QStringLiteral("com.example.editor");
    editor.path = QStringLiteral("/Applications/Editor.app");
    editor.processName = QStringLiteral("Editor");
    SimWindow untitled;
    untitled.bounds = {200, 200, 500, 400};
    untitled.title = QStringLiteral("Untitled");
    editor.windowsOnOpen = {untitled};
    editor.windowDelay = 2s;
    sim().desktop().installApplication(editor);
    const std::shared_ptr<SimDesktopTimer> timer =
        SimDesktopTimer::start(sim().sharedDesktop(), loop.executor(), loop.clock());
    std::vector<VirtualClock::Duration> heard;
    const ObservationToken token = sim().desktop().observeChanges([&] { heard.push_back(loop.clock().elapsed()); });
    sim().system().workspace->openApplication(QUrl::fromLocalFile(editor.path), platform::OpenConfiguration{},
                                              [](std::optional<platform::RunningApplication>, std::exception_ptr) {});
    const VirtualClock::Duration opened = loop.clock().elapsed();
    // Drops anything announced by the opening itself, so that what remains can only be the
    // window's arrival.
    heard.clear();

    loop.runUntilIdle();

    ASSERT_EQ(heard.size(), 1u) << "one announcement: the window's";
    EXPECT_EQ(heard.front() - opened, VirtualClock::Duration(2s));
    EXPECT_EQ(sim().desktop().snapshot().windows.front().title, QStringLiteral("Untitled"));
}

TEST_F(SimDesktopChanges, EndsWithTheTokenAndOutlivesTheDesktopSafely)
{
    int calls = 0;
    ObservationToken token = sim().desktop().observeChanges([&] { ++calls; });
    token.reset();
    sim().desktop().setWindowBounds(window.number, {10, 40, 400, 300});
    EXPECT_EQ(calls, 0);

    // A separate desktop, because the test must destroy it while a token for it is still held.
    auto desktop = SimDesktop::create(SimDesktopHarness::twoDisplaysWithMenuBar());
    ObservationToken outliving = desktop->observeChanges([&] { ++calls; });
    desktop.reset();
    outliving.reset();
    EXPECT_EQ(calls, 0);
}

// In the program, actors change the desktop on a background thread while a viewer on the Qt
// thread subscribes and goes: once its token is reset, its callback never runs again.
TEST_F(SimDesktopChanges, NoCallbackRunsAfterItsSubscriberWentWhileAnotherThreadChangesTheDesktop)
{
    std::atomic<bool> stop = false;
    std::thread writer([&] {
        // The x coordinate runs from 0 to 499 and starts again, so each call gives the window
        // bounds that differ from the last.
        for (int i = 0; !stop; ++i)
            sim().desktop().setWindowBounds(window.number, {static_cast<double>(i % 500), 40, 400, 300});
    });
    std::atomic<int> lateCalls = 0;
    for (int round = 0; round < 200; ++round) {
        // The callback shares ownership of the flag, so even a call that comes after this round
        // has ended would read a live object.
        auto gone = std::make_shared<std::atomic<bool>>(false);
        ObservationToken token = sim().desktop().observeChanges([gone, &lateCalls] {
            if (*gone)
                ++lateCalls;
        });
        std::this_thread::yield();
        // The flag is raised only after reset() has returned. A callback still running at that
        // point could read it as true and be counted, so reset() has to wait for a call in
        // progress on the writer's thread.
        token.reset();
        *gone = true;
    }
    stop = true;
    // After the join no further callback can start, so the count is final when it is read.
    writer.join();
    EXPECT_EQ(lateCalls, 0);
}

} // namespace
} // namespace sorvan::sim
