/*
 * Follows window tokens from issue to exhaustion: windowID hands out a number for an accessibility
 * element, resolveElement turns the token back into the element, and retainedElement finds a token
 * from a catalog identity. Numbers come from one counter shared by all processes, and a number is
 * reused only for an element of the same process instance. When a new element reports the same
 * window as a retained one, the old element is probed, and only proof that it is invalid moves the
 * token to the new element. Tests run these calls through on and observe reuse through token
 * numbers, element timeouts and log lines.
 */
#include "WindowAccessTestSupport.h"

#include "foundation/LogCapture.h"
#include "platform/sim/SimAccessibilityElement.h"

#include <QRegularExpression>

#include <limits>

namespace sorvan::test {
namespace {

using platform::AccessibilityElement;
namespace AXErrorCode = platform::AXErrorCode;

class WindowTokens : public WindowAccessTest {
protected:
    // The base fixture is set up first, since everything after it works through sim(). No token is
    // issued here, so each test sees the counter from its start.
    void SetUp() override
    {
        WindowAccessTest::SetUp();
        app = sim().launchApp(QStringLiteral("com.example.notes"));
        first = sim().openWindow(app, {100, 120, 400, 300});
        second = sim().openWindow(app, {200, 220, 400, 300});
    }

    // Issues under app as it was recorded at launch. Tests that update the process in the
    // simulator leave this copy as it was, so its launchDate remains the original one.
    WorkspaceWindowID issueElement(const AccessibilityElement& element)
    {
        return on([&](WorkspaceWindowAccess& a) { return a.windowID(element, applicationOf(app), app.pid); });
    }

    AccessibilityElement resolve(const WorkspaceWindowID& id)
    {
        return on([&](WorkspaceWindowAccess& a) { return a.resolveElement(id); });
    }

    // The messaging timeout shows whether the access object has adopted an element: adopted ones
    // get 1 second, untouched ones stay at 0. The reference cast throws std::bad_cast if the
    // element is not a simulated one.
    static float timeoutOf(const AccessibilityElement& element)
    {
        return dynamic_cast<const sim::SimAccessibilityElement&>(*element).messagingTimeout();
    }

    sim::SimProcess app;
    sim::SimWindow first;
    sim::SimWindow second;
};

TEST_F(WindowTokens, CountFromOneAndAreReusedForEqualElements)
{
    const AccessibilityElement element = sim().windowElement(first);
    const WorkspaceWindowID one = issueElement(element);
    EXPECT_EQ(one, (WorkspaceWindowID{applicationOf(app), app.pid, 1, app.launchDate}));
    EXPECT_EQ(timeoutOf(element), 1.0F) << "every retained element waits at most 1 s";
    EXPECT_EQ(issue(app, second).windowID, 2);

    // A second handle to the same window: it compares equal to the first but has its own timeout,
    // which lets the test tell which of the two was kept.
    const AccessibilityElement again = sim().windowElement(first);
    EXPECT_EQ(issueElement(again), one) << "an equal element of the same instance keeps its token";
    EXPECT_EQ(timeoutOf(again), 0.0F) << "a reused token keeps its element";
    // Three issue calls have used up two numbers, because the repeated one took none: 1 for the
    // first window, 2 for the second, so 3 is next.
    EXPECT_EQ(on([](WorkspaceWindowAccess& a) { return a.nextToken(); }), 3);
    EXPECT_EQ(on([&](WorkspaceWindowAccess& a) { return a.lastExactWindowID(one); }), first.number);

    // Only the number is compared below, because equality of whole tokens also takes the
    // application title into account.
    const WorkspaceApplication renamed{app.bundleIdentifier, QStringLiteral("Notes 2")};
    EXPECT_EQ(on([&](WorkspaceWindowAccess& a) { return a.windowID(again, renamed, app.pid); }).windowID, 1)
        << "the title is not compared";
}

TEST_F(WindowTokens, AReplacedElementIsReboundToItsToken)
{
    const WorkspaceWindowID one = issueElement(sim().windowElement(first));
    // The window keeps its number but gets a new element, and the old element answers from now on
    // with the invalid-element code -25202.
    sim().desktop().replaceWindowElement(first.number);
    const AccessibilityElement fresh = sim().windowElement(first);
    LogCapture log;

    // The new element is not equal to the retained one, so the match comes from the window number
    // they share. The failed probe of the old element then allows token 1 to move to the new one.
    EXPECT_EQ(issueElement(fresh), one);
    EXPECT_EQ(log.texts(lcWorkspaceControl()),
              QStringList{QStringLiteral("rebound invalid AX reference pid=%1 token=1 cgWindow=%2 originalAXError=-25202")
                              .arg(app.pid)
                              .arg(first.number)});
    EXPECT_EQ(resolve(one), fresh);
    // A rebound element needs the 1 second limit as well, or later calls on it would run without
    // that bound.
    EXPECT_EQ(timeoutOf(fresh), 1.0F);
    EXPECT_EQ(issueElement(sim().windowElement(first)), one) << "and the new element is reused from then on";
}

TEST_F(WindowTokens, AnOldElementThatStillAnswersOtherwiseKeepsItsToken)
{
    const WorkspaceWindowID one = issueElement(sim().windowElement(first));
    sim().desktop().replaceWindowElement(first.number);
    // The window's element is replaced as in the rebinding test, but now the application hangs, so
    // the probe of the old element times out and never gets the invalid-element answer.
    sim::SimElementScript hanging;
    hanging.hangs = true;
    sim().desktop().scriptApplicationElement(app.pid, hanging);

    // Rebinding on a mere timeout could take a token away from a window that is still alive. The
    // new element gets number 2 and the old token stays with the old element.
    const WorkspaceWindowID next = issueElement(sim().windowElement(first));
    EXPECT_EQ(next.windowID, 2) << "the old element's role read timed out: not proof that it is invalid";
    EXPECT_EQ(loop.clock().elapsed(), std::chrono::seconds(1)) << "the probe waited its element's 1 s";
    // Both tokens stay usable, each with its own element.
    EXPECT_NE(resolve(one), resolve(next));
}

TEST_F(WindowTokens, AnotherInstanceOfTheProcessGetsItsOwnTokens)
{
    const AccessibilityElement element = sim().windowElement(first);
    const WorkspaceWindowID one = issueElement(element);
    const QDateTime relaunched = app.launchDate.addSecs(60);
    // The pid and the element stay the same and only the launch date moves, so the date alone must
    // separate the instances.
    sim().desktop().updateProcess(app.pid, [&](sim::SimProcess& p) { p.launchDate = relaunched; });

    const WorkspaceWindowID other = issueElement(element);
    EXPECT_EQ(other.windowID, 2) << "the retained equal element belongs to the earlier instance";
    EXPECT_EQ(other.processLaunchDate, relaunched);
    // The earlier token is refused as belonging to a relaunched process, although its number is
    // still known and its pid is running.
    const WorkspaceControlError error = controlErrorOf([&](WorkspaceWindowAccess& a) { a.resolveElement(one); });
    EXPECT_EQ(error.operation, QStringLiteral("定位进程实例"));
}

TEST_F(WindowTokens, WithoutAWindowNumberATokenHasNoExactWindow)
{
    // The call that maps an element to its window number fails. A token is issued all the same,
    // since the element itself can be retained, but no exact window can be named for it.
    sim().desktop().answerGetWindow(first.number, sim::SimGetWindowAnswer{AXErrorCode::cannotComplete, 0});
    const WorkspaceWindowID one = issue(app, first);
    EXPECT_EQ(one.windowID, 1);
    EXPECT_EQ(on([&](WorkspaceWindowAccess& a) { return a.lastExactWindowID(one); }), std::nullopt);
}

// The catalog names a window by process instance and token; only the same instance's token
// is the window it means.
TEST_F(WindowTokens, FindTheTokenOfACatalogIdentity)
{
    const WorkspaceWindowID one = issue(app, first);
    const sim::SimProcess undated = sim().desktop().launchProcess(
        sim::SimProcess{0, QStringLiteral("com.example.old"), QStringLiteral("Old"), QDateTime()});
    const WorkspaceWindowID undatedToken = issue(undated, sim().openWindow(undated, {0, 30, 200, 200}));
    // A catalog identity carries the bundle identifier, pid, launch date and token number, but no
    // application title.
    const auto identityOf = [](const WorkspaceWindowID& id) {
        return AccessibilityWindowIdentity{{id.application.rawValue, id.pid, id.processLaunchDate}, {id.windowID}};
    };
    struct Case {
        const char* name;
        std::function<void(AccessibilityWindowIdentity&)> change;
        // Null means that the changed identity must be refused.
        const WorkspaceWindowID* found;
    };
    // Each case changes one part of a valid identity, so a lookup that skipped that part would
    // wrongly succeed. Number 2 in the last case has been issued, but to the undated process,
    // which shows that a known number is not enough without its process. The case without a launch
    // date shows that a missing date is no wildcard.
    const Case cases[] = {
        {"the same instance", [](AccessibilityWindowIdentity&) {}, &one},
        {"no launch date read", [](AccessibilityWindowIdentity& i) { i.process.launchDate.reset(); }, nullptr},
        {"an earlier instance", [](AccessibilityWindowIdentity& i) { i.process.launchDate = i.process.launchDate->addSecs(-5); },
         nullptr},
        {"another process", [](AccessibilityWindowIdentity& i) { i.process.processIdentifier += 1; }, nullptr},
        {"another bundle", [](AccessibilityWindowIdentity& i) { i.process.applicationBundleIdentifier = QStringLiteral("com.example.x"); },
         nullptr},
        {"another token of the instance", [](AccessibilityWindowIdentity& i) { i.token.rawValue = 2; }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AccessibilityWindowIdentity identity = identityOf(one);
        c.change(identity);
        if (c.found) {
            EXPECT_EQ(on([&](WorkspaceWindowAccess& a) { return a.retainedElement(identity); }), *c.found);
            continue;
        }
        LogCapture log;
        const WorkspaceControlError error = controlErrorOf([&](WorkspaceWindowAccess& a) { a.retainedElement(identity); });
        EXPECT_EQ(error.operation, QStringLiteral("定位窗口"));
        // The identity has no title to offer, so the bundle identifier stands in for it as well,
        // and the shown text begins with that.
        EXPECT_EQ(error.application,
                  (WorkspaceApplication{identity.process.applicationBundleIdentifier, identity.process.applicationBundleIdentifier}));
        EXPECT_EQ(error.rawAXError, std::nullopt);
        // What a person reads names no process or window number; the log line keeps both.
        const QString shown = error.errorDescription();
        EXPECT_EQ(shown, QStringLiteral("%1 · 定位窗口：这个窗口已不在当前窗口列表中；请刷新窗口后重试")
                             .arg(identity.process.applicationBundleIdentifier));
        EXPECT_FALSE(shown.contains(QRegularExpression(QStringLiteral("\\d")))) << shown.toStdString();
        EXPECT_EQ(log.texts(lcWorkspaceControl()),
                  QStringList{QStringLiteral("catalog identity not retained app=%1 pid=%2 token=%3")
                                  .arg(identity.process.applicationBundleIdentifier)
                                  .arg(identity.process.processIdentifier)
                                  .arg(identity.token.rawValue)});
    }
    // Two missing dates count as equal, while a date on one side only does not match, as the case
    // without a launch date shows.
    EXPECT_EQ(on([&](WorkspaceWindowAccess& a) { return a.retainedElement(identityOf(undatedToken)); }), undatedToken)
        << "an identity without a launch date finds a token without one";
}

TEST_F(WindowTokens, RunningOutOfTokensIsAnError)
{
    const AccessibilityElement element = sim().windowElement(first);
    on([](WorkspaceWindowAccess& a) {
        // The largest 32-bit value, 2147483647, is itself still handed out. Only the request after
        // it fails, so the counter must not be advanced by plain addition, which would overflow.
        a.setNextToken(std::numeric_limits<std::int32_t>::max());
        return 0;
    });
    EXPECT_EQ(issueElement(element).windowID, std::numeric_limits<std::int32_t>::max());
    LogCapture log;
    const WorkspaceControlError error =
        controlErrorOf([&](WorkspaceWindowAccess& a) { a.windowID(sim().windowElement(second), applicationOf(app), app.pid); });
    EXPECT_EQ(error.operation, QStringLiteral("分配窗口令牌"));
    // The person is told to restart; the process number is only in the log.
    EXPECT_EQ(error.detail, QStringLiteral("Sorvan 无法再跟踪更多窗口；请重新启动 Sorvan"));
    EXPECT_EQ(log.texts(lcWorkspaceControl()),
              (QStringList{QStringLiteral("window tokens used up pid=%1").arg(app.pid), error.errorDescription()}));
    // An empty counter marks exhaustion. It is a lasting state, as the refused setNextToken below
    // confirms.
    EXPECT_EQ(on([](WorkspaceWindowAccess& a) { return a.nextToken(); }), std::nullopt);
    EXPECT_EQ(issueElement(element).windowID, std::numeric_limits<std::int32_t>::max()) << "issued tokens still resolve";
    // Starting again at 1 could give a number already held by an old token to another window.
    EXPECT_THROW(on([](WorkspaceWindowAccess& a) {
                     a.setNextToken(1);
                     return 0;
                 }),
                 std::invalid_argument)
        << "tokens are not handed out again";
}

} // namespace
} // namespace sorvan::test
