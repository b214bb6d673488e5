/*
 * Tests finding the window under a screen point: a hit test on the simulated desktop, a look at
 * the process that owns what was hit, then the inspection that yields the window and its token.
 * The fixture opens a window of an ordinary application and a panel of the access object's own
 * process. A point with nothing usable under it gives an absent result, as does a missing
 * permission or an unreadable process, whereas a window that is found but cannot be inspected
 * makes the call throw.
 */
#include "WindowAccessTestSupport.h"

#include "foundation/LogCapture.h"

namespace sorvan::test {
namespace {

namespace AXErrorCode = platform::AXErrorCode;

// Sorvan itself is one of the simulated desktop's processes, with a panel of its own.
class WindowHitTest : public WindowAccessTest {
protected:
    void SetUp() override
    {
        WindowAccessTest::SetUp();
        sorvan = sim().launchApp(QStringLiteral("com.sorvan.app"));
        WorkspaceWindowAccessEnvironment environment = access->environment();
        environment.ownProcessIdentifier = sorvan.pid;
        // The own pid is known once that process has been launched, so the access object from the
        // base set-up is replaced by one that has it. No token has been issued yet, so numbering
        // starts at 1.
        access = WorkspaceWindowAccess::create(loop.executor(), environment);

        app = sim().launchApp(QStringLiteral("com.example.notes"));
        window = sim().openWindow(app, {100, 120, 400, 300});
        panel = sim().openWindow(sorvan, {900, 100, 200, 200});
    }

    std::optional<WorkspaceWindow> under(WorkspacePoint point) { return loop.runTask(access->window(point)); }

    sim::SimProcess sorvan;
    sim::SimProcess app;
    sim::SimWindow window;
    sim::SimWindow panel;
};

TEST_F(WindowHitTest, FindsTheWindowUnderAPoint)
{
    const std::optional<WorkspaceWindow> found = under({300, 300});
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->id, (WorkspaceWindowID{applicationOf(app), app.pid, 1, app.launchDate}));
    EXPECT_EQ(found->bounds, window.bounds);

    // The close button answers the hit test; its window is found through it, under its token.
    const WorkspaceWindowID existing = found->id;
    // With the window at {100, 120} this is the point {110, 128}, just inside its top left corner.
    const WorkspacePoint closeButton{window.bounds.minX() + 10, window.bounds.minY() + 8};
    const std::optional<WorkspaceWindow> throughButton = under(closeButton);
    ASSERT_TRUE(throughButton.has_value());
    EXPECT_EQ(throughButton->id, existing);
    EXPECT_EQ(on([](WorkspaceWindowAccess& a) { return a.nextToken(); }), 2) << "no token was issued for the button";
}

TEST_F(WindowHitTest, FindsNothingWhereNoUsableWindowIs)
{
    const sim::SimProcess helper = sim().launchApp(QStringLiteral("com.example.helper"));
    sim().desktop().updateProcess(helper.pid, [](sim::SimProcess& p) {
        p.activationPolicy = platform::ApplicationActivationPolicy::accessory;
    });
    sim().openWindow(helper, {100, 600, 200, 100});
    const sim::SimProcess nameless = sim().launchApp(QStringLiteral("com.example.nameless"));
    sim().desktop().updateProcess(nameless.pid, [](sim::SimProcess& p) { p.bundleIdentifier.clear(); });
    sim().openWindow(nameless, {400, 600, 200, 100});

    struct Case {
        const char* name;
        // Apart from the first and the last, the points lie inside an open window, as {150, 650}
        // does in the helper's {100, 600, 200, 100}, so it is the owner that rules them out.
        WorkspacePoint point;
        QStringList log;
        std::optional<LogLevel> level;
    };
    const Case cases[] = {
        {"nothing there (-25212)", {1300, 800}, {}, std::nullopt},
        {"Sorvan's own panel", {950, 150}, {QStringLiteral("hit-test ignored Sorvan UI on MainActor")}, LogLevel::debug},
        {"an accessory application", {150, 650}, {}, std::nullopt},
        {"an application without a bundle identifier", {450, 650}, {}, std::nullopt},
        {"a point single precision cannot hold", {1e300, 10}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(under(c.point), std::nullopt);
        EXPECT_EQ(log.texts(lcWorkspaceControl()), c.log);
        // Where no level is expected the log is empty and has no front record to look at.
        if (c.level) {
            EXPECT_EQ(log.records().front().level, *c.level);
        }
    }
    EXPECT_EQ(on([](WorkspaceWindowAccess& a) { return a.nextToken(); }), 1) << "no token was issued";
}

TEST_F(WindowHitTest, ReportsWhatCannotBeAsked)
{
    // The hit test itself succeeds, but the owner of what it hit cannot be told; that is logged as
    // an error and still gives an absent result.
    sim().desktop().failProcessIdentifier(app.pid, AXErrorCode::failure);
    {
        LogCapture log;
        EXPECT_EQ(under({300, 300}), std::nullopt);
        EXPECT_EQ(log.texts(lcWorkspaceControl()), QStringList{QStringLiteral("hit-test AXUIElementGetPid AXError=-25200")});
        EXPECT_EQ(log.records().front().level, LogLevel::error);
    }

    sim().desktop().setAccessibilityTrusted(false);
    // The hit test must not even be tried without the permission, so the count starts again after
    // the call above.
    sim().desktop().resetCallCounts();
    LogCapture log;
    EXPECT_EQ(under({300, 300}), std::nullopt) << "without the permission: absent, not an error";
    EXPECT_EQ(calls(QStringLiteral("AXUIElementCopyElementAtPosition")), 0);
    EXPECT_TRUE(log.records().empty());
}

TEST_F(WindowHitTest, ThrowsWhenTheWindowCannotBeInspected)
{
    // The point does hit a window, so a failed read of it is thrown rather than passed off as
    // nothing there.
    sim::SimElementScript script;
    script.readErrors[platform::AXAttribute::fullScreen] = AXErrorCode::cannotComplete;
    sim().desktop().scriptWindowElement(window.number, script);
    const WorkspaceControlError error = failureOf<WorkspaceControlError>(access->window({300, 300}));
    EXPECT_EQ(error.operation, QStringLiteral("读取窗口信息"));
}

} // namespace
} // namespace sorvan::test
