/*
 * Checks that changes scripted to show late appear exactly at their moment, neither earlier nor
 * because somebody looked. The fixture opens one window whose moves lag by 200 ms and ties the
 * desktop to a virtual clock. Tests request a change, pass time up to one millisecond before it is
 * due, and read the old state. One more millisecond must bring the new one, whether it is read
 * through accessibility, the window list or the workspace.
 */
#include "SimAccessibilityTestSupport.h"

#include "foundation/VirtualClock.h"
#include "platform/WindowList.h"

#include <chrono>
#include <functional>
#include <string>

namespace sorvan::sim {
namespace {

namespace Attribute = platform::AXAttribute;
namespace AXErrorCode = platform::AXErrorCode;
using platform::AccessibilityValue;
using namespace std::chrono_literals;

// A window whose application shows accepted moves 200 ms late, on a desktop whose time is a
// virtual clock.
class SimLateChanges : public SimDesktopTest {
protected:
    void SetUp() override
    {
        SimDesktopTest::SetUp();
        sim().useClock(clock);
        app = sim().launchApp(QStringLiteral("com.example.notes"));
        window = sim().openWindow(app, {100, 120, 400, 300});
        element = sim().windowElement(window);
        // The delay is set after the window is open, so the window starts at (100, 120) without
        // lag and only later moves are late.
        SimFrameBehaviour late;
        late.position = SimWriteTiming::afterTime(200ms);
        sim().desktop().setFrameBehaviour(window.number, late);
    }

    // Moves on by a duration, whereas advanceTo takes a point counted from the clock's start.
    void pass(std::chrono::nanoseconds duration) { clock.advanceTo(clock.elapsed() + duration); }

    // The write reports success at once, although the new position shows later. A failed ASSERT
    // here leaves just this helper; the calling test runs on with the failure recorded.
    void moveTo(WorkspacePoint point)
    {
        ASSERT_EQ(test::write(element, Attribute::position, AccessibilityValue::fromPoint(point)), AXErrorCode::success);
    }

    WorkspacePoint accessibilityOrigin() { return *test::read(element, Attribute::position).value->point(); }

    // Reads the position from the window list instead of the accessibility element, so a test can
    // see the move without an accessibility read having happened. The window must still be listed,
    // as front() needs an entry.
    WorkspacePoint windowServerOrigin()
    {
        const auto list = sim().system().windowList->createDescriptionFromArray({window.number});
        return platform::rectFromDictionary(*list->array()->front().find(platform::WindowDescriptionKey::bounds))->origin;
    }

    VirtualClock clock;
    SimProcess app;
    SimWindow window;
    platform::AccessibilityElement element;
};

struct ReadingCase {
    const char* name;
    std::chrono::milliseconds interval;  // between reads while waiting; 0: no read at all
};

void PrintTo(const ReadingCase& c, std::ostream* os)
{
    *os << c.name;
}

class SimLateMoveReadings : public SimLateChanges, public ::testing::WithParamInterface<ReadingCase> {};

TEST_P(SimLateMoveReadings, LandsAtItsMomentHoweverOftenItIsRead)
{
    moveTo({10, 40});
    const std::chrono::milliseconds interval = GetParam().interval;
    if (interval > 0ms) {
        // With 50 ms the loop reads at 50, 100 and 150 and stops before 200; with 1 ms it reads at
        // 1 to 199. Either way the next step brings the clock to 199 ms, the last moment with the
        // old position.
        for (auto waited = interval; waited < 200ms; waited += interval) {
            pass(interval);
            EXPECT_EQ(accessibilityOrigin(), (WorkspacePoint{100, 120})) << "read after " << waited.count() << " ms";
        }
        clock.advanceTo(199ms);
    } else {
        pass(199ms);
    }
    EXPECT_EQ(accessibilityOrigin(), (WorkspacePoint{100, 120}));
    pass(1ms);
    EXPECT_EQ(accessibilityOrigin(), (WorkspacePoint{10, 40}));
}

// The case names become part of the test names, where googletest accepts letters, digits and
// underscores but no spaces.
INSTANTIATE_TEST_SUITE_P(SimLateChanges, SimLateMoveReadings,
                         ::testing::Values(ReadingCase{"EveryMillisecond", 1ms}, ReadingCase{"Every50Milliseconds", 50ms},
                                           ReadingCase{"NotBeforeItsMoment", 0ms}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimLateChanges, TheWindowServerSeesALateMoveAtTheSameMoment)
{
    moveTo({10, 40});
    pass(199ms);
    EXPECT_EQ(windowServerOrigin(), (WorkspacePoint{100, 120}));
    pass(1ms);
    EXPECT_EQ(windowServerOrigin(), (WorkspacePoint{10, 40})) << "no accessibility read was needed";
}

TEST_F(SimLateChanges, ALaterMoveReplacesOneNotShownYet)
{
    moveTo({10, 40});
    pass(100ms);
    // The second move is made at 100 ms and is due at 300 ms. At 200 ms, when the first would have
    // shown, the window must still be at its starting place, so the replaced move is dropped and
    // not merely overtaken.
    moveTo({30, 60});
    pass(100ms);
    EXPECT_EQ(accessibilityOrigin(), (WorkspacePoint{100, 120})) << "the first move never shows";
    pass(100ms);
    EXPECT_EQ(accessibilityOrigin(), (WorkspacePoint{30, 60}));
}

TEST_F(SimLateChanges, WithoutAClockTheMomentNeverComes)
{
    // Takes back the clock that SetUp gave the desktop. The test's own clock still runs 10 s
    // ahead, but the desktop no longer learns of it.
    sim().desktop().setClock(nullptr, nullptr);
    moveTo({10, 40});
    pass(10s);
    EXPECT_EQ(accessibilityOrigin(), (WorkspacePoint{100, 120}));
    // Reading again shows that a read doesn't bring the pending move on either.
    EXPECT_EQ(accessibilityOrigin(), (WorkspacePoint{100, 120}));
}

// The other changes an application or the system can show late, each scripted 100 ms late.
struct LateFlagCase {
    const char* name;
    std::function<void(SimDesktopHarness&, const SimProcess&, const SimWindow&)> request;
    std::function<bool(SimDesktopHarness&, const SimProcess&, const SimWindow&)> shown;
};

void PrintTo(const LateFlagCase& c, std::ostream* os)
{
    *os << c.name;
}

class SimLateFlags : public SimLateChanges, public ::testing::WithParamInterface<LateFlagCase> {};

TEST_P(SimLateFlags, ShowAfterTheirTimeHasPassed)
{
    GetParam().request(sim(), app, window);
    pass(99ms);
    EXPECT_FALSE(GetParam().shown(sim(), app, window));
    // The repeated look makes sure that the first one did not trigger the change.
    EXPECT_FALSE(GetParam().shown(sim(), app, window));
    pass(1ms);
    EXPECT_TRUE(GetParam().shown(sim(), app, window));
}

// A value that isn't a boolean counts as false, but the read itself must have produced a value.
bool flag(const platform::AccessibilityElement& element, const QString& attribute)
{
    return test::read(element, attribute).value->boolean().value_or(false);
}

// Each request sets the timing before it makes the change, since a change made first would not be
// subject to it. For an application the first timing governs hiding and the second activation, so
// each case leaves the other at its default.
INSTANTIATE_TEST_SUITE_P(
    SimLateChanges, SimLateFlags,
    ::testing::Values(
        LateFlagCase{"Minimise",
                     [](SimDesktopHarness& sim, const SimProcess&, const SimWindow& w) {
                         sim.desktop().setWindowPresentation(w.number, {SimWriteTiming::afterTime(100ms), true});
                         test::write(sim.windowElement(w), Attribute::minimized, AccessibilityValue::fromBoolean(true));
                     },
                     [](SimDesktopHarness& sim, const SimProcess&, const SimWindow& w) {
                         return flag(sim.windowElement(w), Attribute::minimized);
                     }},
        LateFlagCase{"Hide",
                     [](SimDesktopHarness& sim, const SimProcess& app, const SimWindow&) {
                         sim.desktop().setApplicationPresentation(app.pid, {SimWriteTiming::afterTime(100ms), {}});
                         test::write(sim.desktop().applicationElement(app.pid), Attribute::hidden,
                                     AccessibilityValue::fromBoolean(true));
                     },
                     [](SimDesktopHarness& sim, const SimProcess& app, const SimWindow&) {
                         return sim.desktop().process(app.pid)->hidden;
                     }},
        LateFlagCase{"Activation",
                     [](SimDesktopHarness& sim, const SimProcess& app, const SimWindow&) {
                         sim.desktop().setApplicationPresentation(app.pid, {{}, SimWriteTiming::afterTime(100ms)});
                         sim.system().workspace->activate(app.pid);
                     },
                     [](SimDesktopHarness& sim, const SimProcess& app, const SimWindow&) {
                         const auto front = sim.system().workspace->frontmostApplication();
                         return front && front->processIdentifier == app.pid;
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::sim
