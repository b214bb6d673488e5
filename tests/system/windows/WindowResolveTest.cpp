#include "WindowAccessTestSupport.h"

#include "foundation/LogCapture.h"

namespace sorvan::test {
namespace {

class ResolveElement : public WindowAccessTest {
protected:
    void SetUp() override
    {
        WindowAccessTest::SetUp();
        app = sim().launchApp(QStringLiteral("com.example.notes"));
        window = sim().openWindow(app, {100, 120, 400, 300});
        id = issue(app, window);
    }

    sim::SimProcess app;
    sim::SimWindow window;
    WorkspaceWindowID id;
};

// Each refusal of a token, in the order resolveElement checks them: the first that applies wins.
TEST_F(ResolveElement, RefusesInOrder)
{
    const QDateTime launched = app.launchDate;
    const QDateTime relaunched = launched.addSecs(90);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<WorkspaceWindowID()> token;
        QString operation;
        QString detail;
        bool logged;
    };
    const auto sameToken = [this] { return id; };
    const Case cases[] = {
        {"no permission, whatever else holds",
         [&] {
             sim().desktop().setAccessibilityTrusted(false);
             sim().desktop().terminateProcess(app.pid);
         },
         sameToken, QStringLiteral("访问窗口"), QStringLiteral("请在系统设置 → 隐私与安全性 → 辅助功能中允许 Sorvan"), false},
        {"process gone", [&] { sim().desktop().terminateProcess(app.pid); }, sameToken, QStringLiteral("定位窗口"),
         QStringLiteral("原窗口或进程已失效；预期 PID=%1，当前 PID=[]").arg(app.pid), true},
        {"token never issued, another instance running",
         [&] { sim().desktop().launchProcess(sim::SimProcess{4000, app.bundleIdentifier, app.name, launched}); },
         [&] {
             WorkspaceWindowID other = id;
             other.windowID = 9;
             return other;
         },
         QStringLiteral("定位窗口"), QStringLiteral("原窗口或进程已失效；预期 PID=%1，当前 PID=[%1, 4000]").arg(app.pid), true},
        {"relaunched", [&] { sim().desktop().updateProcess(app.pid, [&](sim::SimProcess& p) { p.launchDate = relaunched; }); },
         sameToken, QStringLiteral("定位进程实例"),
         QStringLiteral("进程启动时间已变化；PID=%1，原启动时间=2026-09-21 14:13:20 +0000，当前启动时间=2026-09-21 14:14:50 +0000")
             .arg(app.pid),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.arrange();
        sim().desktop().resetCallCounts();
        LogCapture log;
        const WorkspaceWindowID token = c.token();
        const WorkspaceControlError error = controlErrorOf([&](WorkspaceWindowAccess& a) { a.resolveElement(token); });
        EXPECT_EQ(error.operation, c.operation);
        EXPECT_EQ(error.detail, c.detail);
        EXPECT_EQ(error.application, applicationOf(app));
        EXPECT_EQ(error.rawAXError, std::nullopt);
        const bool permission = !c.logged;
        EXPECT_EQ(error.requiresAccessibilityPermission, permission);
        EXPECT_EQ(error.windowID, permission ? std::nullopt : std::optional<std::int32_t>(token.windowID));
        EXPECT_EQ(log.texts(lcWorkspaceControl()), c.logged ? QStringList{error.errorDescription()} : QStringList{});
        if (permission) {
            EXPECT_EQ(calls(QStringLiteral("NSRunningApplication.runningApplicationsWithBundleIdentifier")), 0)
                << "refused before any table is read";
        }
        TearDown();
    }
}

TEST_F(ResolveElement, ATokenWithoutALaunchDateResolvesWhileItsProcessRuns)
{
    const sim::SimProcess undated = sim().desktop().launchProcess(sim::SimProcess{0, QStringLiteral("com.example.old"),
                                                                                  QStringLiteral("old"), QDateTime()});
    const sim::SimWindow undatedWindow = sim().openWindow(undated, {0, 30, 200, 200});
    const WorkspaceWindowID token = issue(undated, undatedWindow);
    EXPECT_EQ(token.processLaunchDate, std::nullopt);
    sim().desktop().updateProcess(undated.pid, [](sim::SimProcess& p) { p.launchDate = QDateTime::currentDateTimeUtc(); });
    EXPECT_TRUE(on([&](WorkspaceWindowAccess& a) { return a.resolveElement(token); }));
    EXPECT_FALSE(on([&](WorkspaceWindowAccess& a) { return a.isProcessGone(token); }));
}

TEST_F(ResolveElement, TellsWhenATokensProcessIsGone)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool gone;
    };
    const Case cases[] = {
        {"running", [] {}, false},
        {"terminated but still listed", [&] { sim().desktop().updateProcess(app.pid, [](sim::SimProcess& p) { p.terminated = true; }); },
         true},
        {"no such process", [&] { sim().desktop().terminateProcess(app.pid); }, true},
        {"relaunched", [&] { sim().desktop().updateProcess(app.pid, [](sim::SimProcess& p) { p.launchDate = p.launchDate.addSecs(1); }); },
         true},
        {"reports no launch date", [&] { sim().desktop().updateProcess(app.pid, [](sim::SimProcess& p) { p.launchDate = QDateTime(); }); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.arrange();
        EXPECT_EQ(on([&](WorkspaceWindowAccess& a) { return a.isProcessGone(id); }), c.gone);
        TearDown();
    }
}

TEST_F(ResolveElement, SynchronousOperationsRunOnlyOnTheActor)
{
    EXPECT_THROW(access->resolveElement(id), std::logic_error);
}

} // namespace
} // namespace sorvan::test
