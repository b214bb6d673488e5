/*
 * Checks how window frames behave when written through accessibility and read back, and how the
 * simulated workspace launches, activates and reports applications. The frame tests write position
 * and then size, and compare the result with the window server's bounds or with repeated
 * accessibility reads, since both views must come from one model. Scripted behaviours make the
 * application late, inexact or unresponsive, and blocked time passes on a virtual clock, so no
 * test really waits. The workspace tests at the end use the base fixture directly, and the last
 * one builds a separate desktop for each case.
 */
#include "SimAccessibilityTestSupport.h"

#include "platform/WindowList.h"

namespace sorvan::sim {
namespace {

namespace Attribute = platform::AXAttribute;
namespace AXErrorCode = platform::AXErrorCode;
using platform::AccessibilityElement;
using platform::AccessibilityValue;
using test::frameOf;

class SimAccessibilityFrame : public SimDesktopTest {
protected:
    void SetUp() override
    {
        SimDesktopTest::SetUp();
        app = sim().launchApp(QStringLiteral("com.example.notes"));
        window = sim().openWindow(app, {100, 120, 400, 300});
        element = sim().windowElement(window);
    }

    // Writes the position before the size, and the expected frames depend on that order. Both
    // writes must report success, even where the scripted application then ignores or alters them.
    void writeFrame(const WorkspaceRect& frame)
    {
        EXPECT_EQ(test::write(element, Attribute::position, AccessibilityValue::fromPoint(frame.origin)),
                  AXErrorCode::success);
        EXPECT_EQ(test::write(element, Attribute::size, AccessibilityValue::fromSize(frame.size)), AXErrorCode::success);
    }

    // Reads the frame the way a window list client does: describe the one window, take its bounds
    // entry and decode it. The results are dereferenced unchecked, so the window has to be open.
    WorkspaceRect windowServerBounds()
    {
        const auto list = sim().system().windowList->createDescriptionFromArray({window.number});
        return *platform::rectFromDictionary(*list->array()->front().find(platform::WindowDescriptionKey::bounds));
    }

    SimProcess app;
    SimWindow window;
    AccessibilityElement element;
};

TEST_F(SimAccessibilityFrame, OneFrameForTheWindowServerAndTheAccessibilityInterface)
{
    writeFrame({10, 40, 500, 350});
    EXPECT_EQ(windowServerBounds(), (WorkspaceRect{10, 40, 500, 350}));
    sim().desktop().setWindowBounds(window.number, {20, 50, 600, 400});
    EXPECT_EQ(frameOf(element), (WorkspaceRect{20, 50, 600, 400}));
    // A size is offered where a point is needed, so the value's type is checked against the
    // attribute and not just its two numbers.
    EXPECT_EQ(test::write(element, Attribute::position, AccessibilityValue::fromSize({1, 1})), AXErrorCode::illegalArgument);
}

TEST_F(SimAccessibilityFrame, ApplicationsApplyWritesAsScripted)
{
    // One scripted behaviour with optional size limits; the length of `reads` also decides how
    // often the frame is read, which matters where reading itself changes the answer.
    struct Case {
        const char* name;
        SimFrameBehaviour behaviour;
        std::optional<WorkspaceSize> minimumSize;
        std::optional<WorkspaceSize> maximumSize;
        std::vector<WorkspaceRect> reads;  // successive frame reads after writing (10, 40, 500, 350)
    };
    SimFrameBehaviour afterTwo;
    // The count is the number of reads that still return the old value. With 2 for the position
    // and 1 for the size, the first read is all old, the second has the new size at the old
    // origin, and the third is all new.
    afterTwo.position = SimWriteTiming::afterReads(2);
    afterTwo.size = SimWriteTiming::afterReads(1);
    SimFrameBehaviour never;
    never.position = SimWriteTiming::never();
    never.size = SimWriteTiming::never();
    SimFrameBehaviour offset;
    offset.positionOffset = {1.5, -3};
    SimFrameBehaviour shifting;
    shifting.originShiftOnResize = {0, 0.5};
    SimFrameBehaviour drifting;
    drifting.sizeDriftPerRead = {1, 0};
    SimFrameBehaviour growing;
    growing.sizeGrowthPerWrite = {2, 1};
    // Limits act on each dimension separately: a minimum of 520 by 200 lifts the width from 500 to
    // 520 but leaves the height at 350. An offset of (1.5, -3) turns (10, 40) into (11.5, 37).
    // With growth, the width would reach 504 and is held at 503, while 352 stays below its limit
    // of 400.
    const Case cases[] = {
        {"at once", {}, {}, {}, {{10, 40, 500, 350}}},
        {"after reads", afterTwo, {}, {}, {{100, 120, 400, 300}, {100, 120, 500, 350}, {10, 40, 500, 350}}},
        {"never", never, {}, {}, {{100, 120, 400, 300}, {100, 120, 400, 300}}},
        {"clamped to a minimum", {}, WorkspaceSize{520, 200}, {}, {{10, 40, 520, 350}}},
        {"clamped to a maximum", {}, {}, WorkspaceSize{480, 340}, {{10, 40, 480, 340}}},
        {"origin kept off", offset, {}, {}, {{11.5, 37, 500, 350}}},
        {"moved by a resize", shifting, {}, {}, {{10, 40.5, 500, 350}}},
        {"changing on every read", drifting, {}, {}, {{10, 40, 501, 350}, {10, 40, 502, 350}}},
        // The move widens it by one step, the resize lands two steps beyond the size asked.
        {"growing with every write", growing, {}, {}, {{10, 40, 504, 352}, {10, 40, 504, 352}}},
        {"growing, clamped to a maximum", growing, {}, WorkspaceSize{503, 400}, {{10, 40, 503, 352}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one window, so each puts back the starting frame, its own behaviour and
        // both limits. The limits are assigned even when empty, or those of the case before would
        // stay in force.
        sim().desktop().setWindowBounds(window.number, {100, 120, 400, 300});
        sim().desktop().setFrameBehaviour(window.number, c.behaviour);
        sim().desktop().updateWindow(window.number, [&](SimWindow& w) {
            w.minimumSize = c.minimumSize;
            w.maximumSize = c.maximumSize;
        });
        writeFrame({10, 40, 500, 350});
        for (const WorkspaceRect& expected : c.reads) {
            EXPECT_EQ(frameOf(element), expected);
        }
    }
}

TEST_F(SimAccessibilityFrame, WindowsThatCannotMoveRefuseTheWrite)
{
    sim().desktop().updateWindow(window.number, [](SimWindow& w) { w.movable = false; });
    bool settable = true;
    // The query itself succeeds and gives its answer through `settable`, which starts as true so
    // that the change to false is seen.
    EXPECT_EQ(element->isAttributeSettable(Attribute::position, settable), AXErrorCode::success);
    EXPECT_FALSE(settable);
    EXPECT_EQ(test::write(element, Attribute::position, AccessibilityValue::fromPoint({0, 30})),
              AXErrorCode::attributeUnsupported);
    // Being immovable blocks only the position here; minimising the same window still works.
    EXPECT_EQ(test::write(element, Attribute::minimized, AccessibilityValue::fromBoolean(true)), AXErrorCode::success);
    const SimWindow minimized = *sim().desktop().window(window.number);
    EXPECT_TRUE(minimized.minimized);
    EXPECT_FALSE(minimized.orderedIn) << "a minimised window leaves the display order";
}

TEST_F(SimAccessibilityFrame, AHangingApplicationAnswersAfterTheMessagingTimeOut)
{
    VirtualClock clock;
    // From here on, time spent waiting for an application is added to this clock, so the time-outs
    // can be checked exactly.
    sim().passBlockedTimeOn(clock);
    SimElementScript hanging;
    hanging.hangs = true;
    // The script is set on the application element, yet calls on its window elements hang too.
    sim().desktop().scriptApplicationElement(app.pid, hanging);

    EXPECT_EQ(test::read(element, Attribute::role).code, AXErrorCode::cannotComplete);
    EXPECT_EQ(clock.elapsed(), std::chrono::seconds(6)) << "the system's default time-out";
    // Applies to this element; the next call adds 1 second, taking the total from 6 to 7. Setting
    // the time-out costs no time even though the application hangs.
    EXPECT_EQ(element->setMessagingTimeout(1.0F), AXErrorCode::success);
    EXPECT_EQ(test::write(element, Attribute::position, AccessibilityValue::fromPoint({0, 30})), AXErrorCode::cannotComplete);
    EXPECT_EQ(clock.elapsed(), std::chrono::seconds(7));
    // Changes the default that a newly fetched element uses, which is why the read below asks for
    // a new one instead of using `element`, whose own time-out is 1 second. The total goes from 7
    // to 7.5 seconds.
    EXPECT_EQ(sim().system().accessibility->createSystemWide()->setMessagingTimeout(0.5F), AXErrorCode::success);
    EXPECT_EQ(test::read(sim().windowElement(window), Attribute::role).code, AXErrorCode::cannotComplete);
    EXPECT_EQ(clock.elapsed(), std::chrono::milliseconds(7500)) << "the system-wide element sets the default";
    EXPECT_EQ(element->setMessagingTimeout(-1.0F), AXErrorCode::illegalArgument);
    // The write that timed out did not reach the window later either.
    EXPECT_EQ(sim().desktop().window(window.number)->bounds.origin, (WorkspacePoint{100, 120}));
}

TEST_F(SimAccessibilityFrame, ValuesCanBeRefused)
{
    auto& accessibility = *sim().system().accessibility;
    // Shows that creation works before it is refused, so the empty result below is due to the
    // refusal.
    EXPECT_EQ(accessibility.createPointValue({1, 2})->point(), (WorkspacePoint{1, 2}));
    sim().desktop().refuseValueCreation(true);
    EXPECT_FALSE(accessibility.createSizeValue({1, 2}));
}

using SimWorkspace = SimDesktopTest;

TEST_F(SimWorkspace, ListsRunningApplicationsAndActivatesThem)
{
    const SimProcess notes = sim().launchApp(QStringLiteral("com.example.notes"));
    const SimProcess second = sim().launchApp(QStringLiteral("com.example.notes"));
    // A process with null texts and an invalid date, whose bundle identifier and launch date must
    // be reported as absent and not as empty values.
    const SimProcess helper = sim().desktop().launchProcess(SimProcess{0, QString(), QString(), QDateTime(),
                                                                       platform::ApplicationActivationPolicy::accessory});
    auto& workspace = *sim().system().workspace;

    // Two processes may share a bundle identifier; they are listed in launch order, so index 1 is
    // the second.
    ASSERT_EQ(workspace.runningApplications(QStringLiteral("com.example.notes")).size(), 2u);
    EXPECT_EQ(workspace.runningApplications(QStringLiteral("com.example.notes"))[1].processIdentifier, second.pid);
    const auto record = workspace.runningApplication(notes.pid);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->bundleIdentifier, QStringLiteral("com.example.notes"));
    EXPECT_EQ(record->localizedName, QStringLiteral("notes"));
    EXPECT_EQ(record->launchDate, notes.launchDate);
    const auto anonymous = workspace.runningApplication(helper.pid);
    EXPECT_EQ(anonymous->bundleIdentifier, std::nullopt);
    EXPECT_EQ(anonymous->launchDate, std::nullopt);
    EXPECT_EQ(anonymous->activationPolicy, platform::ApplicationActivationPolicy::accessory);
    EXPECT_EQ(workspace.runningApplication(4242), std::nullopt);

    // Launching alone does not bring an application to the front; that takes an activation.
    EXPECT_EQ(workspace.frontmostApplication(), std::nullopt);
    EXPECT_TRUE(workspace.activate(notes.pid));
    EXPECT_EQ(workspace.frontmostApplication()->processIdentifier, notes.pid);
    EXPECT_TRUE(workspace.runningApplication(notes.pid)->isActive);
    // A refused activation returns false and leaves the earlier application in front.
    sim().desktop().refuseActivation(second.pid, true);
    EXPECT_FALSE(workspace.activate(second.pid));
    EXPECT_EQ(workspace.frontmostApplication()->processIdentifier, notes.pid);

    // The process stays in the model marked as terminated, so it can still be looked up but no
    // longer activated.
    sim().desktop().updateProcess(notes.pid, [](SimProcess& p) { p.terminated = true; });
    EXPECT_TRUE(workspace.runningApplication(notes.pid)->isTerminated);
    EXPECT_FALSE(workspace.activate(notes.pid));

    const QUrl settings(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"));
    EXPECT_TRUE(workspace.openURL(settings));
    // The simulated desktop records opened addresses, which lets a test check the exact one.
    EXPECT_EQ(sim().desktop().openedURLs(), std::vector<QUrl>{settings});
}

// As the system does by default, activating an application none of whose windows is on show
// brings the Space of its frontmost window on show, and that window has the focus; a window
// on show, a setting that turns it off, or only minimised windows leave the Spaces as they are.
TEST_F(SimWorkspace, ActivationShowsTheSpaceOfTheApplicationsFrontWindow)
{
    struct Case {
        const char* name;
        bool switches;
        bool oneOnShow;      // a second window stays on the Space on show
        bool onlyMinimised;  // the window on Space 2 is minimised
        std::uint64_t shownAfter;
    };
    const Case cases[] = {
        {"switches", true, false, false, 2},
        {"a window on show", true, true, false, 1},
        {"turned off", false, false, false, 1},
        {"minimised only", true, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The switching preference is part of the setup, so each case needs a harness of its own,
        // which also keeps Spaces and windows from carrying over.
        SimDesktopSetup setup = SimDesktopHarness::twoDisplaysWithMenuBar();
        setup.switchesToApplicationSpace = c.switches;
        SimDesktopHarness harness(setup);
        const SimProcess notes = harness.launchApp(QStringLiteral("com.example.notes"));
        const SimWindow away = harness.openWindow(notes, {100, 100, 400, 300});
        harness.desktop().setWindowSpaces(away.number, {2});
        if (c.oneOnShow)
            harness.openWindow(notes, {500, 100, 400, 300});
        if (c.onlyMinimised)
            harness.desktop().setWindowMinimized(away.number, true);
        // Puts the window on Space 2 in front of the one opened later. In the second case the
        // front window is therefore away, and what prevents the switch is the other window being
        // on show.
        harness.desktop().orderWindowFront(away.number);

        EXPECT_TRUE(harness.system().workspace->activate(notes.pid));

        // The first display starts on Space 1, so 1 means nothing switched and 2 means the
        // window's Space was brought up.
        EXPECT_EQ(harness.desktop().snapshot().displays.front().currentSpace, c.shownAfter);
        EXPECT_EQ(harness.desktop().snapshot().displays.back().currentSpace, 3u) << "the other display keeps its Space";
        // The focus is checked only where the Space switched, as only then does the window away
        // from Space 1 come on show.
        if (c.shownAfter == 2) {
            std::optional<AccessibilityValue> focused;
            EXPECT_EQ(harness.desktop().applicationElement(notes.pid)->copyAttributeValue(Attribute::focusedWindow, focused),
                      AXErrorCode::success);
            ASSERT_TRUE(focused);
            EXPECT_TRUE(platform::elementsEqual(focused->element(), harness.windowElement(away)));
        }
    }
}

} // namespace
} // namespace sorvan::sim
