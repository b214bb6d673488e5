/*
 * Checks that the window list reports a changed frame only after the window's lag, while the
 * accessibility element has it sooner. The tests change the frame through moveTo or the desktop,
 * step the clock with pass and read the window server's side with listed. Time is virtual and
 * moves when pass is called, so both sides of a deadline can be checked to the millisecond. SetUp
 * hands the clock to the harness before it opens the window and sets the lag.
 */
#include "SimAccessibilityTestSupport.h"

#include "foundation/VirtualClock.h"
#include "platform/WindowList.h"

#include <chrono>

namespace sorvan::sim {
namespace {

namespace Attribute = platform::AXAttribute;
using platform::AccessibilityValue;
using namespace std::chrono_literals;

// A window whose window-server frame follows its accessibility frame 250 ms late, as while
// the system animates a move.
class SimWindowServerLag : public SimDesktopTest {
protected:
    void SetUp() override
    {
        SimDesktopTest::SetUp();
        sim().useClock(clock);
        app = sim().launchApp(QStringLiteral("com.example.notes"));
        window = sim().openWindow(app, {100, 120, 400, 300});
        element = sim().windowElement(window);
        sim().desktop().setWindowServerLag(window.number, 250ms);
    }

    void pass(std::chrono::nanoseconds duration) { clock.advanceTo(clock.elapsed() + duration); }

    void moveTo(WorkspacePoint point) { test::write(element, Attribute::position, AccessibilityValue::fromPoint(point)); }

    WorkspaceRect listed()
    {
        // Asks for this one window, so its description is the front entry. The results are
        // dereferenced unchecked: the window must still be open and listed.
        const auto list = sim().system().windowList->copyWindowInfo(platform::WindowListOption::includingWindow,
                                                                    window.number);
        return *platform::rectFromDictionary(*list->array()->front().find(platform::WindowDescriptionKey::bounds));
    }

    VirtualClock clock;
    SimProcess app;
    SimWindow window;
    platform::AccessibilityElement element;
};

TEST_F(SimWindowServerLag, ListsTheOldFrameUntilTheLagHasPassed)
{
    moveTo({10, 40});
    EXPECT_EQ(test::frameOf(element), (WorkspaceRect{10, 40, 400, 300})) << "the application has the new frame at once";
    pass(249ms);
    EXPECT_EQ(listed(), (WorkspaceRect{100, 120, 400, 300}));
    pass(1ms);
    EXPECT_EQ(listed(), (WorkspaceRect{10, 40, 400, 300}));
}

TEST_F(SimWindowServerLag, AChangeDuringTheLagStartsItAgainFromTheOldFrame)
{
    moveTo({10, 40});
    pass(100ms);
    // This second change comes at 100 ms and restarts the 250 ms, so the new frame is due at 350
    // ms. At 349 ms the first move's own deadline of 250 ms has long passed, yet the original
    // frame is still listed: the frame in between never shows.
    sim().desktop().setWindowBounds(window.number, {30, 60, 500, 350});
    pass(249ms);
    EXPECT_EQ(listed(), (WorkspaceRect{100, 120, 400, 300}));
    pass(1ms);
    EXPECT_EQ(listed(), (WorkspaceRect{30, 60, 500, 350}));
}

TEST_F(SimWindowServerLag, ALateMoveLagsFromTheMomentItLanded)
{
    SimFrameBehaviour late;
    // The two delays add up: the position lands 200 ms after the write and the lag runs from
    // there, so the list changes at 450 ms and not at 250 ms.
    late.position = SimWriteTiming::afterTime(200ms);
    sim().desktop().setFrameBehaviour(window.number, late);
    moveTo({10, 40});
    pass(449ms);  // nothing looked at the desktop meanwhile
    EXPECT_EQ(listed(), (WorkspaceRect{100, 120, 400, 300}));
    pass(1ms);
    EXPECT_EQ(listed(), (WorkspaceRect{10, 40, 400, 300}));
}

TEST_F(SimWindowServerLag, NoLagFollowsAtOnce)
{
    // Replaces the 250 ms from SetUp; the clock is not moved before the reading below.
    sim().desktop().setWindowServerLag(window.number, 0ms);
    moveTo({10, 40});
    EXPECT_EQ(listed(), (WorkspaceRect{10, 40, 400, 300}));
}

} // namespace
} // namespace sorvan::sim
