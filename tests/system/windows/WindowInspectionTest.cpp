/*
 * Tests how one window, named by its token, is inspected: which attribute reads fill the record,
 * which failures merely leave a field unknown, and which make the inspection throw. Tests edit the
 * simulated window or script single attribute reads to fail or answer oddly, then inspect it under
 * an issued token. The access object also remembers the last window number it read for a token,
 * and that memory is expected to outlive both a failed number read and an inspection that throws.
 */
#include "WindowAccessTestSupport.h"

#include "foundation/LogCapture.h"
#include "localisation/L10n.h"
#include "platform/sim/SimAccessibilityModel.h"

#include <functional>

namespace sorvan::test {
namespace {

namespace Attribute = platform::AXAttribute;
namespace AXErrorCode = platform::AXErrorCode;
using platform::AccessibilityValue;

class WindowInspection : public WindowAccessTest {
protected:
    void SetUp() override
    {
        WindowAccessTest::SetUp();
        app = sim().launchApp(QStringLiteral("com.example.notes"));
        window = sim().openWindow(app, {100, 120, 400, 300});
        sim().desktop().updateWindow(window.number, [](sim::SimWindow& w) { w.title = QStringLiteral("Draft"); });
        // Tests reuse this one token, so repeated inspections concern the same window and share
        // what is remembered for it.
        id = issue(app, window);
    }

    WorkspaceWindow inspected()
    {
        const auto found =
            on([&](WorkspaceWindowAccess& a) { return std::optional<WorkspaceWindow>(a.inspect(id)); });
        EXPECT_TRUE(found.has_value());
        return *found;
    }

    static QString text(const char* key) { return L10n::text(L10n::Message(QString::fromUtf8(key))); }

    sim::SimProcess app;
    sim::SimWindow window;
    WorkspaceWindowID id;
};

TEST_F(WindowInspection, ReadsEveryFieldOfAnOrdinaryWindow)
{
    // The whole record is compared, so a wrong value fails here even in a field that the other
    // tests do not look at.
    const WindowBooleanState no = WindowBooleanState::value(false);
    const WindowBooleanState yes = WindowBooleanState::value(true);
    // In field order: usable, settled, numbered, in the display order.
    const WorkspaceWindow expected{id, QStringLiteral("Draft"), {100, 120, 400, 300}, false, true, true, true, std::nullopt,
                                   WorkspaceWindowMatch{QStringLiteral("Draft"), std::nullopt, std::nullopt},
                                   no, no, window.number, {}, yes, yes};
    EXPECT_EQ(inspected(), expected);
}

// The first reason that applies wins; role, hidden state and display order never give one.
TEST_F(WindowInspection, UnavailableReasonFollowsItsPrecedence)
{
    struct Case {
        const char* name;
        std::function<void(sim::SimWindow&)> edit;
        bool minimizedReadFails;
        bool hidden;
        // Without a reason the window counts as available. canMove is judged by itself: a window
        // of fixed size has a reason and can still be moved.
        std::optional<QString> reason;
        std::optional<bool> canMove;
    };
    const auto none = [](sim::SimWindow&) {};
    // The order is: minimised state unknown, minimised, full screen, not a standard subrole, then
    // size and position. Early cases stack several reasons to prove it: the first is minimised,
    // full screen and without a subrole, yet reports the unreadable state, and the third is full
    // screen and not movable, yet reports full screen.
    const Case cases[] = {
        {"minimised read fails, whatever else holds",
         [](sim::SimWindow& w) {
             sim::SimAccessibilityModel::setMinimized(w, true);
             w.fullScreen = true;
             w.subrole.reset();
         },
         true, false, text("最小化状态待核验"), true},
        {"minimised and full screen", [](sim::SimWindow& w) {
             sim::SimAccessibilityModel::setMinimized(w, true);
             w.fullScreen = true;
         },
         false, false, text("请先取消最小化"), true},
        {"full screen, not movable", [](sim::SimWindow& w) {
             w.fullScreen = true;
             w.movable = false;
         },
         false, false, text("请先退出全屏"), false},
        {"dialog", [](sim::SimWindow& w) { w.subrole = platform::AXSubrole::dialog; }, false, false,
         text("仅支持普通应用窗口"), true},
        {"no subrole", [](sim::SimWindow& w) { w.subrole.reset(); }, false, false, text("仅支持普通应用窗口"), true},
        // Each says which restriction applies.
        {"size not settable", [](sim::SimWindow& w) { w.resizable = false; }, false, false,
         text("此窗口大小固定，不能调整大小"), true},
        {"position not settable", [](sim::SimWindow& w) { w.movable = false; }, false, false,
         text("此窗口不支持移动位置"), false},
        {"neither settable", [](sim::SimWindow& w) {
             w.movable = false;
             w.resizable = false;
         },
         false, false, text("此窗口不支持移动或调整大小"), false},
        {"standard window of another role", [](sim::SimWindow& w) { w.role = QStringLiteral("AXSheet"); }, false, false,
         std::nullopt, true},
        {"hidden application, ordered out", [](sim::SimWindow& w) { w.orderedIn = false; }, false, true, std::nullopt,
         true},
        {"usable", none, false, false, std::nullopt, true},
    };
    // A copy, taken before the edits start. Each case begins by restoring it; otherwise the
    // minimised state left by the first case would outrank the reasons expected later.
    const sim::SimWindow original = *sim().desktop().window(window.number);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim().desktop().updateWindow(window.number, [&](sim::SimWindow& w) {
            w = original;
            c.edit(w);
        });
        // Installed for each case, even when empty, so that the failing read of the first case
        // does not last into the next ones.
        sim::SimElementScript script;
        if (c.minimizedReadFails) {
            script.readErrors[Attribute::minimized] = AXErrorCode::cannotComplete;
        }
        sim().desktop().scriptWindowElement(window.number, script);
        sim().desktop().setApplicationHidden(app.pid, c.hidden);

        const LogCapture log;
        const WorkspaceWindow found = inspected();
        EXPECT_EQ(found.unavailableReason, c.reason);
        EXPECT_EQ(found.canMove, c.canMove);
        EXPECT_EQ(found.hiddenState, WindowBooleanState::value(c.hidden));
        if (c.minimizedReadFails) {
            // A failed minimised read does not throw: the plain value is absent and the state
            // carries the reason.
            EXPECT_EQ(found.minimized, std::nullopt);
            // Display text in words; the refused read's code and process are in its log line.
            EXPECT_EQ(found.minimizedState,
                      WindowBooleanState::unknown(QStringLiteral("notes · 读取窗口最小化状态：应用无法完成这个请求；请稍后重试")));
            EXPECT_EQ(log.texts(lcWorkspaceControl())
                          .filter(QStringLiteral("notes · 读取窗口最小化状态（窗口 1）：AXError=-25204 "
                                                 "(kAXErrorCannotComplete)；PID=%1")
                                      .arg(app.pid))
                          .size(),
                      1);
        } else {
            // The read succeeded, so the optional holds a value and the two fields have to agree.
            EXPECT_EQ(found.minimizedState, WindowBooleanState::value(*found.minimized));
        }
    }
}

// Two judgements are tested side by side. A user window needs the role AXWindow with a standard,
// dialog or system dialog subrole, and is unknown if either part is missing. isStandard follows
// the subrole alone, so AXSheet with AXStandardWindow is standard but no user window.
TEST_F(WindowInspection, UserWindowStateComesFromRoleAndSubrole)
{
    struct Case {
        const char* name;
        std::optional<QString> role;  // none: the role read answers no value
        std::optional<QString> subrole;
        WindowBooleanState expected;
        bool standard;
    };
    const WindowBooleanState unknown = WindowBooleanState::unknown(text("AX 未返回窗口 role 或 subrole"));
    const Case cases[] = {
        {"standard window", QStringLiteral("AXWindow"), QStringLiteral("AXStandardWindow"), WindowBooleanState::value(true),
         true},
        {"dialog", QStringLiteral("AXWindow"), QStringLiteral("AXDialog"), WindowBooleanState::value(true), false},
        {"system dialog", QStringLiteral("AXWindow"), QStringLiteral("AXSystemDialog"), WindowBooleanState::value(true),
         false},
        {"floating window", QStringLiteral("AXWindow"), QStringLiteral("AXFloatingWindow"),
         WindowBooleanState::value(false), false},
        {"other role", QStringLiteral("AXSheet"), QStringLiteral("AXStandardWindow"), WindowBooleanState::value(false),
         true},
        {"no subrole", QStringLiteral("AXWindow"), std::nullopt, unknown, false},
        {"no role", std::nullopt, QStringLiteral("AXStandardWindow"), unknown, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim().desktop().updateWindow(window.number, [&](sim::SimWindow& w) {
            // A missing role is produced by the noValue error below, so the fallback AXWindow is
            // then not what the read returns.
            w.role = c.role.value_or(QStringLiteral("AXWindow"));
            w.subrole = c.subrole;
        });
        sim::SimElementScript script;
        if (!c.role) {
            script.readErrors[Attribute::role] = AXErrorCode::noValue;
        }
        sim().desktop().scriptWindowElement(window.number, script);
        const WorkspaceWindow found = inspected();
        EXPECT_EQ(found.userWindowState, c.expected);
        EXPECT_EQ(found.isStandard, c.standard);
    }
}

// An unusable title is replaced, not reported: even a value of the wrong type falls back to the
// application's name. A title read that fails with cannotComplete is different and throws, as a
// later test shows.
TEST_F(WindowInspection, AWindowWithoutATitleIsNamedAfterItsApplication)
{
    struct Case {
        const char* name;
        std::optional<AccessibilityValue> answer;  // none: the attribute has no value
    };
    const Case cases[] = {
        {"empty title", AccessibilityValue::fromText(QString())},
        {"no title", std::nullopt},
        {"title of another type", AccessibilityValue::ofType(platform::AccessibilityTypeID::number)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimElementScript script;
        if (c.answer) {
            script.readAnswers[Attribute::title] = c.answer;
        } else {
            script.readErrors[Attribute::title] = AXErrorCode::noValue;
        }
        sim().desktop().scriptWindowElement(window.number, script);
        const WorkspaceWindow found = inspected();
        EXPECT_EQ(found.title, app.name);
        // The match gets the same fallback, so windows without titles in one application share a
        // match title.
        EXPECT_EQ(found.windowMatch.title, app.name);
    }
}

TEST_F(WindowInspection, DisplayOrderNeedsTheWindowNumber)
{
    // Ordered out is a known false, unlike the two situations below, where the state is unknown.
    sim().desktop().setWindowOrderedIn(window.number, false);
    EXPECT_EQ(inspected().orderedInState, WindowBooleanState::value(false));

    // The -1 makes the display-order call fail, so the state is unknown with a reason, while the
    // inspection itself goes through.
    sim().desktop().answerOrderedIn(window.number, sim::SimOrderedInAnswer{-1, std::nullopt});
    const WorkspaceWindow failedRead = inspected();
    ASSERT_TRUE(failedRead.orderedInState.isUnknown());
    EXPECT_TRUE(std::get<WindowBooleanState::Unknown>(failedRead.orderedInState.cases()).reason.contains(
        QStringLiteral("SLSWindowIsOrderedIn 失败")));

    // A window whose number cannot be read keeps whatever number was known before.
    // What failed is in words for a person; the error code and the process are in the log.
    sim().desktop().answerGetWindow(window.number, sim::SimGetWindowAnswer{AXErrorCode::failure, 0});
    const LogCapture log;
    // The record tells what this read proved, so its number is absent, and without a number the
    // display order cannot be checked. The access object still remembers the number from the
    // earlier inspections.
    const WorkspaceWindow anonymous = inspected();
    EXPECT_EQ(anonymous.exactWindowID, std::nullopt);
    EXPECT_EQ(anonymous.orderedInState, WindowBooleanState::unknown(text("缺少精确系统窗口身份，不能核验显示序列")));
    ASSERT_EQ(anonymous.identityDiagnostics.size(), 1u);
    EXPECT_FALSE(anonymous.identityDiagnostics.front().contains(QStringLiteral("-25200")))
        << anonymous.identityDiagnostics.front().toStdString();
    const QString logged = log.texts(lcWorkspaceControl()).join(u'\n');
    EXPECT_TRUE(logged.contains(QStringLiteral("window identity unverified "))) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("(domain=AXError code=-25200 pid="))) << logged.toStdString();
    EXPECT_EQ(on([&](WorkspaceWindowAccess& a) { return a.lastExactWindowID(id); }), window.number);
}

TEST_F(WindowInspection, KeepsTheWindowNumberWhenALaterReadFails)
{
    const sim::SimWindow other = sim().openWindow(app, {300, 320, 400, 300});
    // The number has to be unreadable before the token is issued; otherwise issuing it could
    // record the number, and the last check would prove nothing.
    sim().desktop().answerGetWindow(other.number, sim::SimGetWindowAnswer{AXErrorCode::failure, 0});
    const WorkspaceWindowID otherID = issue(app, other);
    ASSERT_EQ(on([&](WorkspaceWindowAccess& a) { return a.lastExactWindowID(otherID); }), std::nullopt);

    sim().desktop().answerGetWindow(other.number, sim::SimGetWindowAnswer{AXErrorCode::success, other.number});
    sim::SimElementScript script;
    // The number is readable by now, but a later read fails. The inspection throws, and the number
    // it had already read must be kept all the same.
    script.settableErrors[Attribute::size] = AXErrorCode::cannotComplete;
    sim().desktop().scriptWindowElement(other.number, script);
    const WorkspaceControlError error = controlErrorOf([&](WorkspaceWindowAccess& a) { a.inspect(otherID); });
    EXPECT_EQ(error.operation, QStringLiteral("读取窗口调整大小能力"));
    EXPECT_EQ(error.rawAXError, AXErrorCode::cannotComplete);
    EXPECT_EQ(on([&](WorkspaceWindowAccess& a) { return a.lastExactWindowID(otherID); }), other.number);
}

TEST_F(WindowInspection, FailsWithTheFirstReadThatIsNeitherMinimisedNorHidden)
{
    struct Case {
        const char* name;
        QString attribute;
        // Chooses which script map gets the failure: reading the position and asking whether it
        // can be set are two different reads, and each has an operation text of its own.
        bool settableRead;
        QString operation;
    };
    const Case cases[] = {
        {"title", Attribute::title, false, QStringLiteral("读取窗口名称")},
        {"full screen", Attribute::fullScreen, false, QStringLiteral("读取窗口信息")},
        {"close button", Attribute::closeButton, false, QStringLiteral("读取窗口信息")},
        {"position", Attribute::position, false, QStringLiteral("读取窗口位置和大小")},
        {"position settable", Attribute::position, true, QStringLiteral("检查窗口能否移动")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimElementScript script;
        (c.settableRead ? script.settableErrors : script.readErrors)[c.attribute] = AXErrorCode::cannotComplete;
        sim().desktop().scriptWindowElement(window.number, script);
        const WorkspaceControlError error = controlErrorOf([&](WorkspaceWindowAccess& a) { a.inspect(id); });
        EXPECT_EQ(error.operation, c.operation);
        EXPECT_EQ(error.rawAXError, AXErrorCode::cannotComplete);
    }

    // Clears the last case's failure, which would make the inspection throw and leave no hidden
    // state to look at.
    sim().desktop().scriptWindowElement(window.number, {});
    sim::SimElementScript application;
    // Hidden belongs to the application, so the failure is scripted on its element rather than on
    // the window's.
    application.readErrors[Attribute::hidden] = AXErrorCode::cannotComplete;
    sim().desktop().scriptApplicationElement(app.pid, application);
    EXPECT_TRUE(inspected().hiddenState.isUnknown()) << "a failed hidden read only makes the state unknown";
}

} // namespace
} // namespace sorvan::test
