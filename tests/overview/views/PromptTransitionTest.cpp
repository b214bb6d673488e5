/*
 * Checks the easing curve by itself, then the console's prompt as it opens, closes and is reopened
 * part way. The motion tests take most expected values from the same easing and presence
 * functions, so the first test is what pins the curve. Time advances through loop.runFor: 80 ms is
 * half the transition, which makes the whole 160 ms.
 */
#include "ConsoleTestSupport.h"

#include "overview/views/PromptTransition.h"
#include "overview/views/ScreenRecordingPrompt.h"

#include <QApplication>

#include <chrono>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

TEST(PromptEasing, RisesFastAndSettlesWithinItsEnds)
{
    EXPECT_EQ(PromptTransition::easeOut(-0.5), 0);
    EXPECT_EQ(PromptTransition::easeOut(0), 0);
    EXPECT_EQ(PromptTransition::easeOut(1), 1);
    EXPECT_EQ(PromptTransition::easeOut(1.5), 1);
    // Comparisons with NaN are false, so a plain clamp would let it through; it has to end as 0.
    EXPECT_EQ(PromptTransition::easeOut(std::numeric_limits<double>::quiet_NaN()), 0);
    // Ease-out: ahead of linear time from the start, and never turning back.
    double previous = 0;
    // Runs t from 0.05 to 0.95. The ends are left out because eased equals t there and the strict
    // comparison would fail.
    for (int step = 1; step < 20; ++step) {
        const double t = step / 20.0;
        const double eased = PromptTransition::easeOut(t);
        EXPECT_GT(eased, t) << t;
        EXPECT_GT(eased, previous) << t;
        previous = eased;
    }
    EXPECT_EQ(PromptTransition::presence(0), (PromptPresence{.opacity = 0, .scale = 0.96}));
    EXPECT_EQ(PromptTransition::presence(1), (PromptPresence{.opacity = 1, .scale = 1}));
    // The scale is linear in the value given: 0.96 + 0.04 * 0.5 = 0.98. Easing is applied before
    // presence, not inside it.
    EXPECT_DOUBLE_EQ(PromptTransition::presence(0.5).scale, 0.98);
}

class PromptMotion : public ConsoleFixture {
protected:
    // Sets up what the warning needs, loaded sources, a missing permission and the scenes tab,
    // before toggling the prompt open. It returns with the transition started and no time passed.
    WindowConsoleView& openPrompt()
    {
        markLoaded();
        operations->permission.set(ScreenCapturePermissionState::authorizationRequired);
        WindowConsoleView& console = this->console();
        console.chooseCategory(OverviewCategory::workspace);
        console.toggleScreenCaptureWarning();
        return console;
    }
};

TEST_F(PromptMotion, FadesAndGrowsInOverItsDurationOnTheClock)
{
    WindowConsoleView& console = openPrompt();
    // Shown and usable at once, starting from nothing at 0.96 of its size.
    EXPECT_TRUE(console.prompt()->isVisible());
    EXPECT_TRUE(console.isPromptTransitionRunning());
    // A run of zero length lets work already due happen without moving the clock.
    loop.runFor(0ms);
    EXPECT_EQ(console.promptPresence(), PromptTransition::presence(0));

    // Half the duration: the eased half, ahead of linear time.
    loop.runFor(80ms);
    const PromptPresence half = console.promptPresence();
    EXPECT_NEAR(half.opacity, PromptTransition::easeOut(0.5), 1e-9);
    EXPECT_GT(half.opacity, 0.5);
    EXPECT_NEAR(half.scale, 0.96 + 0.04 * half.opacity, 1e-9);

    // The end comes with the first frame at or past the duration.
    loop.runFor(100ms);
    // 80 + 100 = 180 ms is past the 160 ms duration, so the presence must equal the end exactly,
    // with no tolerance.
    EXPECT_EQ(console.promptPresence(), PromptTransition::presence(1));
    EXPECT_FALSE(console.isPromptTransitionRunning());
}

TEST_F(PromptMotion, LeavesAtOnceForClicksAndFadesItsLastLookOut)
{
    WindowConsoleView& console = openPrompt();
    // Longer than the 160 ms of opening, so that the closing starts from the full presence.
    loop.runFor(200ms);
    console.closeScreenRecordingPrompt();
    QApplication::processEvents();
    // The prompt itself is already hidden while the transition still runs: what fades is only its
    // look.
    EXPECT_FALSE(console.prompt()->isVisible());
    EXPECT_TRUE(console.isPromptTransitionRunning());
    loop.runFor(80ms);
    const PromptPresence half = console.promptPresence();
    // Leaving uses the same curve turned over, so it too changes fastest at the start.
    EXPECT_NEAR(half.opacity, 1 - PromptTransition::easeOut(0.5), 1e-9);
    loop.runFor(100ms);
    EXPECT_EQ(console.promptPresence(), PromptTransition::presence(0));
    EXPECT_FALSE(console.isPromptTransitionRunning());
}

TEST_F(PromptMotion, ReopeningWhileItLeavesTurnsBackFromWhereItStands)
{
    WindowConsoleView& console = openPrompt();
    loop.runFor(200ms);
    console.closeScreenRecordingPrompt();
    // 48 of 160 ms is 0.3 of the way out. Easing runs ahead of linear time, so less than 0.7 of
    // the opacity is left, but not nothing.
    loop.runFor(48ms);
    const double left = console.promptPresence().opacity;
    ASSERT_GT(left, 0);
    ASSERT_LT(left, 1);
    // While fading out the prompt already counts as closed, so the toggle opens it again.
    console.toggleScreenCaptureWarning();
    EXPECT_TRUE(console.prompt()->isVisible());
    loop.runFor(0ms);
    // It comes back from part way, not from nothing, and needs less than the whole duration.
    EXPECT_GT(console.promptPresence().opacity, 0);
    // An opening from nothing would be only three quarters through after 120 ms; reaching the end
    // here shows the shorter way back.
    loop.runFor(120ms);
    EXPECT_EQ(console.promptPresence(), PromptTransition::presence(1));
}

} // namespace
} // namespace sorvan::test
