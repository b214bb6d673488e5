/*
 * Drives resolveElement and isProcessGone against a simulated desktop, to pin down when a window
 * token still leads to a window and which refusal is given when it does not. The refusal cases
 * change the desktop or the token after the fixture has issued it, then compare the whole error,
 * the text shown to a person and the captured log. Operations go through on or controlErrorOf,
 * because a direct call from the test thread throws. Launch dates tell two instances with the same
 * pid apart, and a missing date on either side counts as no evidence of a relaunch.
 */
#include "WindowAccessTestSupport.h"

#include "foundation/LogCapture.h"
#include "localisation/L10n.h"

#include <QRegularExpression>

namespace sorvan::test {
namespace {

using ResolveElement = OneWindowTest;

struct RefusalCase {
    const char* name;
    std::function<void(sim::SimDesktop&, const sim::SimProcess&)> arrange;
    std::optional<std::int32_t> otherToken;  // a token never issued instead of the window's
    QString operation;
    QString detail;  // what a person reads: no process or window number
    bool permission; // the permission error: not logged, names no window
    QString trace = {}; // the log line before the error's: %1 the pid, %2 the token
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in place of
// the struct's raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class ResolveRefusals : public ResolveElement, public ::testing::WithParamInterface<RefusalCase> {};

// Each refusal of a token, in the order resolveElement checks them: the first that applies wins.
TEST_P(ResolveRefusals, ComeInOrder)
{
    const RefusalCase& c = GetParam();
    c.arrange(sim().desktop(), app);
    // Counts start after the arrangement, so the zero expected below covers the resolve call
    // alone.
    sim().desktop().resetCallCounts();
    LogCapture log;
    WorkspaceWindowID token = id;
    // Only the number is swapped. The pid, application and launch date stay those of the issued
    // token, so nothing but the unknown number can cause the refusal.
    if (c.otherToken) {
        token.windowID = *c.otherToken;
    }
    const WorkspaceControlError error = controlErrorOf([&](WorkspaceWindowAccess& a) { a.resolveElement(token); });
    // A permission refusal concerns the whole app, so its error carries no window number. Every
    // other refusal carries the number that was asked for, even one never issued.
    EXPECT_EQ(error, WorkspaceControlError(c.operation, applicationOf(app),
                                           c.permission ? std::nullopt : std::optional<std::int32_t>(token.windowID),
                                           c.detail, std::nullopt, c.permission));
    // The error holds a window number, yet the text for a person must contain no digit.
    const QString shown = L10n::localizedDescription(error);
    EXPECT_FALSE(shown.contains(QRegularExpression(QStringLiteral("\\d")))) << shown.toStdString();
    // Order matters here: the trace line with pid and token comes first, then the error's own
    // description. A permission refusal must leave the log empty.
    const QStringList logged = c.permission ? QStringList()
                                            : QStringList({c.trace.arg(app.pid).arg(token.windowID), error.errorDescription()});
    EXPECT_EQ(log.texts(lcWorkspaceControl()), logged);
    if (c.permission) {
        EXPECT_EQ(calls(QStringLiteral("NSRunningApplication.runningApplicationsWithBundleIdentifier")), 0)
            << "refused before any table is read";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveRefusals,
    ::testing::Values(
        RefusalCase{"no permission, whatever else holds",
                    [](sim::SimDesktop& desktop, const sim::SimProcess& app) {
                        // Both reasons to refuse hold at once, so the case passes only if
                        // permission is checked before the process.
                        desktop.setAccessibilityTrusted(false);
                        desktop.terminateProcess(app.pid);
                    },
                    std::nullopt, QStringLiteral("访问窗口"), QStringLiteral("请在系统设置 → 隐私与安全性 → 辅助功能中允许 Sorvan"),
                    true},
        RefusalCase{"process gone",
                    [](sim::SimDesktop& desktop, const sim::SimProcess& app) { desktop.terminateProcess(app.pid); },
                    std::nullopt, QStringLiteral("定位窗口"), QStringLiteral("窗口已关闭或应用已退出；请重新打开窗口后再试"),
                    false, QStringLiteral("window gone pid=%1 token=%2 runningPIDs=[]")},
        RefusalCase{"token never issued, another instance running",
                    [](sim::SimDesktop& desktop, const sim::SimProcess& app) {
                        // The second instance shares the bundle identifier, so runningPIDs lists
                        // both pids. The original process still runs with its old launch date,
                        // which leaves token 9 as the sole reason to refuse.
                        desktop.launchProcess(sim::SimProcess{4000, app.bundleIdentifier, app.name, app.launchDate});
                    },
                    9, QStringLiteral("定位窗口"), QStringLiteral("窗口已关闭或应用已退出；请重新打开窗口后再试"), false,
                    QStringLiteral("window gone pid=%1 token=%2 runningPIDs=[%1, 4000]")},
        RefusalCase{"relaunched",
                    [](sim::SimDesktop& desktop, const sim::SimProcess& app) {
                        // Same pid, later start: 14:13:20 plus 90 seconds is the 14:14:50 in the
                        // trace. The token keeps the earlier date and so belongs to the previous
                        // instance.
                        desktop.updateProcess(app.pid, [&](sim::SimProcess& p) { p.launchDate = app.launchDate.addSecs(90); });
                    },
                    std::nullopt, QStringLiteral("定位进程实例"), QStringLiteral("应用已重新启动；请重新选择它的窗口后再试"), false,
                    QStringLiteral("process relaunched pid=%1 token=%2 launched=2026-09-21 14:13:20 +0000 now=2026-09-21 "
                                   "14:14:50 +0000")}),
    CaseName());

TEST_F(ResolveElement, ATokenWithoutALaunchDateResolvesWhileItsProcessRuns)
{
    const sim::SimProcess undated = sim().desktop().launchProcess(sim::SimProcess{0, QStringLiteral("com.example.old"),
                                                                                  QStringLiteral("old"), QDateTime()});
    const sim::SimWindow undatedWindow = sim().openWindow(undated, {0, 30, 200, 200});
    const WorkspaceWindowID token = issue(undated, undatedWindow);
    EXPECT_EQ(token.processLaunchDate, std::nullopt);
    // The process now reports a date that the token lacks. With nothing on the token's side to
    // compare, this must not be taken for a relaunch.
    sim().desktop().updateProcess(undated.pid, [](sim::SimProcess& p) { p.launchDate = QDateTime::currentDateTimeUtc(); });
    EXPECT_TRUE(on([&](WorkspaceWindowAccess& a) { return a.resolveElement(token); }));
    EXPECT_FALSE(on([&](WorkspaceWindowAccess& a) { return a.isProcessGone(token); }));
}

struct GoneCase {
    const char* name;
    // May be left empty, which means the process stays as the fixture started it.
    std::function<void(sim::SimDesktop&, std::int32_t pid)> arrange;
    bool gone;
};

void PrintTo(const GoneCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProcessGone : public ResolveElement, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(ProcessGone, TellsWhenATokensProcessIsGone)
{
    const GoneCase& c = GetParam();
    // Calling an empty std::function throws std::bad_function_call, and the running case supplies
    // none.
    if (c.arrange) {
        c.arrange(sim().desktop(), app.pid);
    }
    EXPECT_EQ(on([&](WorkspaceWindowAccess& a) { return a.isProcessGone(id); }), c.gone);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessGone,
    ::testing::Values(
        GoneCase{"running", {}, false},
        GoneCase{"terminated but still listed",
                 [](sim::SimDesktop& desktop, std::int32_t pid) {
                     // The entry stays in the process table, so finding the pid is not enough: the
                     // terminated flag has to be read too.
                     desktop.updateProcess(pid, [](sim::SimProcess& p) { p.terminated = true; });
                 },
                 true},
        GoneCase{"no such process", [](sim::SimDesktop& desktop, std::int32_t pid) { desktop.terminateProcess(pid); }, true},
        GoneCase{"relaunched",
                 [](sim::SimDesktop& desktop, std::int32_t pid) {
                     // One second of difference is enough to make it another instance.
                     desktop.updateProcess(pid, [](sim::SimProcess& p) { p.launchDate = p.launchDate.addSecs(1); });
                 },
                 true},
        GoneCase{"reports no launch date",
                 [](sim::SimDesktop& desktop, std::int32_t pid) {
                     // Here the token has a date and the process has none. An unreadable date does
                     // not prove that the process is gone.
                     desktop.updateProcess(pid, [](sim::SimProcess& p) { p.launchDate = QDateTime(); });
                 },
                 false}),
    CaseName());

TEST_F(ResolveElement, SynchronousOperationsRunOnlyOnTheActor)
{
    // Called straight from the test, without on. The std::logic_error marks a caller's mistake,
    // unlike the WorkspaceControlError given for a lost window.
    EXPECT_THROW(access->resolveElement(id), std::logic_error);
}

} // namespace
} // namespace sorvan::test
