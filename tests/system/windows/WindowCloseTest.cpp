/*
 * Checks closing a window through the actor: one press of its close button, then probes of its
 * element with 50 ms pauses between them until it is gone, a probe's error ends the watch, or 60
 * pauses have passed. A table pairs a desktop behaviour with the expected presses, pauses and
 * error, and one test body checks both endings: a closed window's token is retired, a failed close
 * keeps window and token. Further tests cover the save sheet, closing by identity and
 * cancellation. The recording clock makes the pauses countable without real waiting.
 */
#include "WindowAccessTestSupport.h"

#include "foundation/CancellationError.h"
#include "foundation/LogCapture.h"
#include "localisation/L10n.h"
#include "foundation/LogCategories.h"
#include "foundation/TaskHandle.h"

#include <functional>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;
namespace AXErrorCode = platform::AXErrorCode;

// Closing a window through its close button against applications that answer the press in
// their own ways; all under virtual time.
class WindowClose : public WindowAccessTest {
protected:
    // The call counts are reset last, so that calls made while the window is opened and its token
    // issued do not reach the tests' counts.
    void SetUp() override
    {
        WindowAccessTest::SetUp();
        app = sim().launchApp(QStringLiteral("com.example.editor"));
        window = sim().openWindow(app, {100, 120, 400, 300});
        id = issue(app, window);
        sim().desktop().resetCallCounts();
    }

    // Counts attempts, not successes: the disabled button's failed press still counts as one.
    int presses() { return calls(QStringLiteral("AXUIElementPerformAction(AXPress)")); }
    // For a retired token resolveElement throws, so this ends in an exception there and does not
    // return false.
    bool retained() { return on([&](WorkspaceWindowAccess& a) { return a.resolveElement(id) != nullptr; }); }
    bool recordedClosed()
    {
        return on([&](WorkspaceWindowAccess& a) { return a.closedWindows().count(id) != 0; });
    }

    // Takes the launch date as a parameter so that a test can vary it alone while bundle
    // identifier, process number and window token stay right.
    AccessibilityWindowIdentity identityOf(std::optional<QDateTime> launchDate) const
    {
        return AccessibilityWindowIdentity{LiveProcessIdentity{app.bundleIdentifier, app.pid, std::move(launchDate)},
                                           AccessibilityWindowToken{id.windowID}};
    }

    sim::SimProcess app;
    sim::SimWindow window;
    WorkspaceWindowID id;
};

struct ExpectedError {
    QString operation;
    QString detail;  // empty: the detail is controlError's own
    // Must be set when detail is empty, because the test then builds the detail from this code.
    std::optional<std::int32_t> rawAXError;
};

using CloseScript = std::function<void(sim::SimDesktop&, std::uint32_t)>;

// Captures the behaviour by value, because the script runs inside the test, long after the table's
// temporary arguments are gone.
CloseScript closing(sim::SimCloseBehaviour b)
{
    return [b](sim::SimDesktop& desktop, std::uint32_t number) { desktop.setCloseBehaviour(number, b); };
}

struct CloseCase {
    const char* name;
    CloseScript script;
    // Zero when the close is given up before the button is pressed.
    int presses;
    // Pauses of 50 ms after the press; the first probe comes without one.
    int waits;
    // Empty when the close must succeed.
    std::optional<ExpectedError> error;
};

// Without this, GoogleTest would print a failing case as raw bytes.
void PrintTo(const CloseCase& c, std::ostream* os)
{
    *os << c.name;
}

class CloseCases : public WindowClose, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseCases, WatchTheWindowUntilItsElementIsGoneOrGiveUp)
{
    const CloseCase& c = GetParam();
    // The behaviour has to be in place before the close starts, since the first probe follows the
    // press at once.
    c.script(sim().desktop(), window.number);
    LogCapture log;

    std::optional<WorkspaceControlError> error;
    try {
        loop.runTask(access->close(id));
    } catch (const WorkspaceControlError& e) {
        error = e;
    }

    EXPECT_EQ(presses(), c.presses);
    // Checks number and length together: three waits must be exactly three entries of 50 ms, and
    // 60 waits make up the 3 seconds named in the timeout message.
    EXPECT_EQ(clock->pauses, std::vector<std::chrono::nanoseconds>(static_cast<std::size_t>(c.waits), 50ms));
    // Taken before the token lookups below, so the lines come from the close alone.
    const QStringList lines = log.texts(lcWorkspaceControl());
    if (!c.error) {
        ASSERT_FALSE(error) << error->errorDescription().toStdString();
        EXPECT_FALSE(sim().desktop().window(window.number));
        EXPECT_TRUE(lines.contains(QStringLiteral("window close verified app=%1 pid=%2 token=%3")
                                       .arg(app.bundleIdentifier)
                                       .arg(app.pid)
                                       .arg(id.windowID)));
        // Retired, and remembered as closed by Sorvan.
        EXPECT_EQ(controlErrorOf([&](WorkspaceWindowAccess& a) { a.resolveElement(id); }).operation,
                  QStringLiteral("定位窗口"));
        EXPECT_TRUE(recordedClosed());
        EXPECT_FALSE(on([&](WorkspaceWindowAccess& a) { return a.lastExactWindowID(id).has_value(); }));
        return;
    }
    ASSERT_TRUE(error);
    // An empty detail is controlError's own.
    const QString detail = !c.error->detail.isEmpty()
        ? c.error->detail
        : QStringLiteral("AXError=%1 (%2)；PID=%3")
              .arg(*c.error->rawAXError)
              .arg(platform::axErrorName(*c.error->rawAXError))
              .arg(app.pid);
    EXPECT_EQ(*error, WorkspaceControlError(c.error->operation, applicationOf(app), id.windowID, detail,
                                            c.error->rawAXError));
    EXPECT_TRUE(lines.contains(error->errorDescription())) << "logged where made";
    EXPECT_FALSE(L10n::localizedDescription(*error).contains(QStringLiteral("AXError"))) << "codes stay in the log";
    // Nothing is undone or forced: the window stays, and so does its token.
    EXPECT_TRUE(sim().desktop().window(window.number));
    EXPECT_TRUE(retained());
    EXPECT_FALSE(recordedClosed());
}

// Shared by a missing button and a button value that is no element; both give up before a press
// and have no AX code to report.
const ExpectedError noButton{QStringLiteral("关闭窗口"), QStringLiteral("目标窗口没有可用的系统关闭按钮"), {}};

// Each probe that does not settle the matter costs one wait: a window that closes with the press
// needs none, and one busy for two probes needs two. A busy answer proves neither presence nor
// closure, so the watch goes on and only the timeout reports the code. "Accessibility is disabled"
// ends the watch at the first probe, with its code kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, CloseCases,
    ::testing::Values(
        CloseCase{"closes with the press: proved by the first probe, no wait", closing(sim::SimCloseBehaviour::immediate()),
                  1, 0, {}},
        CloseCase{"closes after three probes", closing(sim::SimCloseBehaviour::afterProbes(3)), 1, 3, {}},
        CloseCase{"busy for two probes, then closed", closing(sim::SimCloseBehaviour::busy(2)), 1, 2, {}},
        CloseCase{"no close button",
                  [](sim::SimDesktop& desktop, std::uint32_t number) {
                      desktop.updateWindow(number, [](sim::SimWindow& w) { w.hasCloseButton = false; });
                  },
                  0, 0, noButton},
        CloseCase{"a close button that is no element",
                  [](sim::SimDesktop& desktop, std::uint32_t number) {
                      // The read succeeds but yields text, which cannot be pressed, so the result
                      // is the same as for a missing button.
                      sim::SimElementScript script;
                      script.readAnswers[QStringLiteral("AXCloseButton")] =
                          platform::AccessibilityValue::fromText(QStringLiteral("x"));
                      desktop.scriptWindowElement(number, script);
                  },
                  0, 0, noButton},
        CloseCase{"the close-button read fails",
                  [](sim::SimDesktop& desktop, std::uint32_t number) {
                      // The failure keeps the name of the read that caused it, not that of the
                      // close, and no press follows.
                      sim::SimElementScript script;
                      script.readErrors[QStringLiteral("AXCloseButton")] = AXErrorCode::failure;
                      desktop.scriptWindowElement(number, script);
                  },
                  0, 0, ExpectedError{QStringLiteral("读取窗口信息"), {}, AXErrorCode::failure}},
        CloseCase{"disabled button: the press fails", closing(sim::SimCloseBehaviour::disabled()), 1, 0,
                  ExpectedError{QStringLiteral("关闭窗口"), {}, AXErrorCode::cannotComplete}},
        CloseCase{"save sheet: still there after 60 waits", closing(sim::SimCloseBehaviour::saveSheet()), 1, 60,
                  ExpectedError{QStringLiteral("关闭窗口"),
                                QStringLiteral("3 秒后窗口仍存在；可能正在等待原应用的保存确认、用户取消了关闭，或应用未响应；最后 AXError=0"),
                                {}}},
        CloseCase{"busy beyond the watch: the last code is reported", closing(sim::SimCloseBehaviour::busy(100)), 1, 60,
                  ExpectedError{QStringLiteral("关闭窗口"),
                                QStringLiteral(
                                    "3 秒后窗口仍存在；可能正在等待原应用的保存确认、用户取消了关闭，或应用未响应；最后 AXError=-25204"),
                                {}}},
        CloseCase{"a probe answers that accessibility is disabled",
                  [](sim::SimDesktop& desktop, std::uint32_t number) {
                      // The save sheet keeps the window open, so only the scripted answer to the
                      // role read can end the watch. The press is still counted, which shows that
                      // this read comes after it.
                      desktop.setCloseBehaviour(number, sim::SimCloseBehaviour::saveSheet());
                      sim::SimElementScript script;
                      script.readErrors[QStringLiteral("AXRole")] = AXErrorCode::apiDisabled;
                      desktop.scriptWindowElement(number, script);
                  },
                  1, 0, ExpectedError{QStringLiteral("关闭窗口"), {}, AXErrorCode::apiDisabled}}),
    CaseName());

TEST_F(WindowClose, LeavesTheSaveSheetOpenForTheUser)
{
    sim().desktop().setCloseBehaviour(window.number, sim::SimCloseBehaviour::saveSheet());
    EXPECT_THROW(loop.runTask(access->close(id)), WorkspaceControlError);
    EXPECT_TRUE(sim().desktop().showsSaveSheet(window.number));
    // A lower bound, because blocking desktop calls also move the virtual clock on top of the 60
    // pauses.
    EXPECT_GE(loop.clock().elapsed(), 3s);
}

TEST_F(WindowClose, ByIdentityClosesOnlyTheSameProcessInstance)
{
    // The token carries the launch date; an identity without one is another instance.
    const auto mismatch = failureOf<WorkspaceControlError>(access->close(identityOf(std::nullopt)));
    EXPECT_EQ(mismatch.operation, QStringLiteral("定位窗口"));
    EXPECT_EQ(mismatch.detail, QStringLiteral("这个窗口已不在当前窗口列表中；请刷新窗口后重试"));
    // No window was matched, so the bundle identifier fills both fields of the application and the
    // error has no window number.
    EXPECT_EQ(mismatch.application, (WorkspaceApplication{app.bundleIdentifier, app.bundleIdentifier}));
    EXPECT_EQ(mismatch.windowID, std::nullopt);
    EXPECT_EQ(presses(), 0);

    // Closes through the interface type, this time with the matching launch date; the other parts
    // of the identity are unchanged.
    std::shared_ptr<WorkspaceWindowClosing> closer = access;
    loop.runTask(closer->close(identityOf(app.launchDate)));
    EXPECT_FALSE(sim().desktop().window(window.number));
    EXPECT_TRUE(recordedClosed());
}

TEST_F(WindowClose, CancellationDuringAWaitKeepsTheTokenAndLogsNothing)
{
    sim().desktop().setCloseBehaviour(window.number, sim::SimCloseBehaviour::saveSheet());
    LogCapture log;
    auto handle = spawn(loop.executor(), access->close(id));
    // Probes at about 0, 50 and 100 ms each start a pause, and the third runs until about 150 ms,
    // so stopping at 120 ms puts the cancellation inside a wait.
    loop.runFor(120ms);
    EXPECT_EQ(clock->pauses.size(), 3u);
    handle.cancel();
    // Lets the cancelled task unwind before its result is read.
    loop.runUntilIdle();
    EXPECT_THROW(handle.result(), CancellationError);
    // Well short of 3 seconds, so it was the cancellation that ended the watch and not the
    // timeout.
    EXPECT_LT(loop.clock().elapsed(), 200ms);
    EXPECT_TRUE(log.texts(lcWorkspaceControl()).isEmpty());
    EXPECT_TRUE(retained());
    EXPECT_FALSE(recordedClosed());
}

} // namespace
} // namespace sorvan::test
