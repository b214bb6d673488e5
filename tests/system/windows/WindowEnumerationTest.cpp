#include "WindowAccessTestSupport.h"

#include "foundation/LogCapture.h"
#include "localisation/L10n.h"
#include "system/windows/records/WorkspaceWindowReopenRequired.h"

#include <functional>

namespace sorvan::test {
namespace {

namespace Attribute = platform::AXAttribute;
namespace AXErrorCode = platform::AXErrorCode;
using platform::AccessibilityValue;

// One application with two windows on the current Space, "Back" opened first and "Front"
// in front of it, so its window list reads Front, Back.
class WindowEnumeration : public WindowAccessTest {
protected:
    void SetUp() override
    {
        WindowAccessTest::SetUp();
        app = sim().launchApp(QStringLiteral("com.example.notes"));
        back = open(QStringLiteral("Back"), {100, 120, 400, 300});
        front = open(QStringLiteral("Front"), {300, 320, 400, 300});
        // A search for windows on other Spaces spends virtual time, so it ends within its budget.
        sim().desktop().setRemoteElementCost(std::chrono::milliseconds(10));
    }

    sim::SimWindow open(const QString& title, const WorkspaceRect& frame)
    {
        sim::SimWindow window = sim().openWindow(app, frame);
        sim().desktop().updateWindow(window.number, [&](sim::SimWindow& w) { w.title = title; });
        window.title = title;
        return window;
    }

    std::vector<WorkspaceWindow> list(bool requireComplete, std::optional<std::int32_t> pid = std::nullopt)
    {
        return on([&](WorkspaceWindowAccess& a) { return a.windows(applicationOf(app), pid, requireComplete); });
    }

    // What a listing gives, in one line: the titles listed, or the error it threw.
    QString outcome(bool requireComplete)
    {
        try {
            QStringList titles;
            for (const WorkspaceWindow& window : list(requireComplete)) {
                titles << window.title;
            }
            return titles.join(QStringLiteral(", "));
        } catch (const WorkspaceWindowReopenRequired& reopen) {
            return QStringLiteral("reopen %1").arg(reopen.windowServerID);
        } catch (const WorkspaceControlError& error) {
            return QStringLiteral("error %1 %2").arg(error.operation).arg(error.rawAXError.value_or(0));
        }
    }

    void scriptWindow(const sim::SimWindow& window, const QString& attribute, platform::AXError error)
    {
        sim::SimElementScript script;
        script.readErrors[attribute] = error;
        sim().desktop().scriptWindowElement(window.number, script);
    }

    WorkspaceWindowID tokenOf(const sim::SimWindow& window) { return issue(app, window); }

    static QString text(const char* key) { return L10n::text(L10n::Message(QString::fromUtf8(key))); }

    sim::SimProcess app;
    sim::SimWindow back;
    sim::SimWindow front;
};

TEST_F(WindowEnumeration, ListsEveryInstanceInTheSystemOrder)
{
    const sim::SimProcess second = sim().launchApp(QStringLiteral("com.example.notes"));
    const sim::SimWindow other = sim().openWindow(second, {500, 500, 300, 200});
    sim().desktop().updateWindow(other.number, [](sim::SimWindow& w) { w.title = QStringLiteral("Other"); });
    LogCapture log;

    const std::vector<WorkspaceWindow> all = list(false);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].title, QStringLiteral("Front"));
    EXPECT_EQ(all[1].title, QStringLiteral("Back"));
    EXPECT_EQ(all[2].title, QStringLiteral("Other"));
    EXPECT_EQ(all[2].id.pid, second.pid);
    EXPECT_TRUE(log.texts(lcWorkspaceControl())
                    .contains(QStringLiteral("window discovery app=com.example.notes pid=%1 AXWindows=2 combined=2")
                                  .arg(app.pid)));

    ASSERT_EQ(list(true, second.pid).size(), 1u);
    EXPECT_TRUE(list(true, 4242).empty()) << "no instance with that pid";
    EXPECT_TRUE(on([](WorkspaceWindowAccess& a) {
                    return a.windows(WorkspaceApplication{QStringLiteral("com.example.none"), QStringLiteral("None")},
                                     std::nullopt, true);
                }).empty());

    sim().desktop().setAccessibilityTrusted(false);
    sim().desktop().resetCallCounts();
    const WorkspaceControlError denied =
        controlErrorOf([&](WorkspaceWindowAccess& a) { a.windows(applicationOf(app), std::nullopt, false); });
    EXPECT_TRUE(denied.requiresAccessibilityPermission);
    EXPECT_EQ(calls(QStringLiteral("AXUIElementCopyAttributeValue")), 0);
}

TEST_F(WindowEnumeration, FailsAtOnceWhenTheWindowListCannotBeRead)
{
    struct Case {
        const char* name;
        std::optional<platform::AXError> error;
        std::optional<AccessibilityValue> answer;
        WorkspaceControlError expected;
    };
    const Case cases[] = {
        {"read fails", AXErrorCode::cannotComplete, std::nullopt,
         WorkspaceControlError(QStringLiteral("读取 AXWindows"), applicationOf(app), 0,
                               QStringLiteral("AXError=-25204 (kAXErrorCannotComplete)；PID=%1").arg(app.pid),
                               AXErrorCode::cannotComplete)},
        {"not a list of windows", std::nullopt, AccessibilityValue::fromText(QStringLiteral("windows")),
         WorkspaceControlError(text("读取窗口列表"), applicationOf(app), 0, text("AXWindows 返回的类型不是窗口数组"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimElementScript script;
        if (c.error) {
            script.readErrors[Attribute::windows] = *c.error;
        }
        if (c.answer) {
            script.readAnswers[Attribute::windows] = c.answer;
        }
        sim().desktop().scriptApplicationElement(app.pid, script);
        LogCapture log;
        EXPECT_EQ(controlErrorOf([&](WorkspaceWindowAccess& a) { a.windows(applicationOf(app), std::nullopt, false); }),
                  c.expected);
        EXPECT_EQ(log.texts(lcWorkspaceControl()), QStringList{c.expected.errorDescription()});
    }
}

TEST_F(WindowEnumeration, AddsTheMainAndFocusedWindowsTheListLeftOut)
{
    // The application's list misses a window its main-window read still names.
    const sim::SimWindow hiddenFromList = open(QStringLiteral("Palette"), {600, 120, 200, 200});
    sim::SimElementScript application;
    application.readAnswers[Attribute::windows] = AccessibilityValue::fromElements(
        {sim().windowElement(front), sim().windowElement(back)});
    application.readAnswers[Attribute::mainWindow] = AccessibilityValue::fromElement(sim().windowElement(hiddenFromList));
    sim().desktop().scriptApplicationElement(app.pid, application);

    const std::vector<WorkspaceWindow> all = list(true);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2].title, QStringLiteral("Palette")) << "the focused window, equal to a listed one, is listed once";
}

TEST_F(WindowEnumeration, SupplementalReadFailuresAreDeferred)
{
    struct Case {
        const char* name;
        std::map<QString, platform::AXError> errors;
        std::map<QString, std::optional<AccessibilityValue>> answers;
        QString incomplete;  // the outcome without requireComplete
        QString complete;    // with it
        int loggedFailures;
    };
    const QString both = QStringLiteral("Front, Back");
    const Case cases[] = {
        {"no main window, focus unsupported",
         {{Attribute::mainWindow, AXErrorCode::noValue}, {Attribute::focusedWindow, AXErrorCode::attributeUnsupported}},
         {},
         both,
         both,
         0},
        {"main window busy", {{Attribute::mainWindow, AXErrorCode::cannotComplete}}, {}, both,
         QStringLiteral("error 读取 AXMainWindow -25204"), 1},
        {"focused window of another type, then the main window busy",
         {{Attribute::mainWindow, AXErrorCode::cannotComplete}},
         {{Attribute::focusedWindow, AccessibilityValue::fromText(QStringLiteral("Front"))}},
         both,
         QStringLiteral("error 读取 AXMainWindow -25204"),
         2},
        {"success without a value", {}, {{Attribute::focusedWindow, std::nullopt}}, both, both, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimElementScript script;
        script.readErrors = c.errors;
        script.readAnswers = c.answers;
        sim().desktop().scriptApplicationElement(app.pid, script);
        LogCapture log;
        EXPECT_EQ(outcome(false), c.incomplete);
        EXPECT_EQ(outcome(true), c.complete);
        EXPECT_EQ(log.texts(lcWorkspaceControl()).filter(QStringLiteral("supplemental window read")).size(),
                  2 * c.loggedFailures);
    }
    sim::SimElementScript typed;
    typed.readAnswers[Attribute::focusedWindow] = AccessibilityValue::fromText(QStringLiteral("Front"));
    sim().desktop().scriptApplicationElement(app.pid, typed);
    const WorkspaceControlError error =
        controlErrorOf([&](WorkspaceWindowAccess& a) { a.windows(applicationOf(app), std::nullopt, true); });
    EXPECT_EQ(error, WorkspaceControlError(QStringLiteral("读取 AXFocusedWindow"), applicationOf(app), 0,
                                           QStringLiteral("预期 AXUIElement，实际类型=7")));
}

// Of the failures of one listing, one is kept: a reopen request gives way to any later
// failure, any other failure stays. It is thrown when the list must be complete or is empty.
TEST_F(WindowEnumeration, KeepsOneFailureByTheMergeRule)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString incomplete;
        QString complete;
    };
    const auto orderedOutAndInvalid = [&](const sim::SimWindow& window) {
        sim().desktop().setWindowOrderedIn(window.number, false);
        scriptWindow(window, Attribute::title, AXErrorCode::invalidUIElement);
    };
    const QString reopenFront = QStringLiteral("reopen %1").arg(front.number);
    const Case cases[] = {
        {"reopen alone", [&] { orderedOutAndInvalid(front); }, QStringLiteral("Back"), reopenFront},
        {"reopen, then an ordinary failure",
         [&] {
             orderedOutAndInvalid(front);
             scriptWindow(back, Attribute::fullScreen, AXErrorCode::cannotComplete);
         },
         QStringLiteral("error 读取 AXFullScreen -25204"), QStringLiteral("error 读取 AXFullScreen -25204")},
        {"an ordinary failure, then reopen",
         [&] {
             scriptWindow(front, Attribute::fullScreen, AXErrorCode::cannotComplete);
             orderedOutAndInvalid(back);
         },
         QStringLiteral("error 读取 AXFullScreen -25204"), QStringLiteral("error 读取 AXFullScreen -25204")},
        {"an ordinary failure, another window listed",
         [&] { scriptWindow(front, Attribute::subrole, AXErrorCode::failure); }, QStringLiteral("Back"),
         QStringLiteral("error 读取 AXSubrole -25200")},
        {"invalid but still ordered in", [&] { scriptWindow(back, Attribute::title, AXErrorCode::invalidUIElement); },
         QStringLiteral("Front"), QStringLiteral("error 读取 AXTitle -25202")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const sim::SimWindow& window : {front, back}) {
            sim().desktop().setWindowOrderedIn(window.number, true);
            sim().desktop().scriptWindowElement(window.number, {});
        }
        c.arrange();
        EXPECT_EQ(outcome(false), c.incomplete);
        EXPECT_EQ(outcome(true), c.complete);
    }
}

TEST_F(WindowEnumeration, RetiresAWindowTheWindowServerNoLongerDescribes)
{
    const WorkspaceWindowID gone = tokenOf(back);
    sim().desktop().closeWindow(back.number);
    LogCapture log;

    EXPECT_EQ(outcome(true), QStringLiteral("Front")) << "a confirmed disappearance is no failure";
    EXPECT_TRUE(log.texts(lcWorkspaceControl())
                    .contains(QStringLiteral("retained window recheck pid=%1 token=%2: notes · 读取 AXTitle（窗口 %2）："
                                             "AXError=-25202 (kAXErrorInvalidUIElement)；PID=%1")
                                  .arg(app.pid)
                                  .arg(gone.windowID)));
    EXPECT_EQ(on([&](WorkspaceWindowAccess& a) { return a.lastExactWindowID(gone); }), std::nullopt);
    EXPECT_EQ(on([&](WorkspaceWindowAccess& a) { return a.closedWindows().count(gone); }), 1u);
    EXPECT_EQ(controlErrorOf([&](WorkspaceWindowAccess& a) { a.resolveElement(gone); }).operation,
              QStringLiteral("定位窗口"))
        << "the token left the table";

    const auto drained =
        on([&](WorkspaceWindowAccess& a) { return a.confirmedDisappearances(applicationOf(app), app.pid); });
    ASSERT_EQ(drained.size(), 1u);
    EXPECT_EQ(drained[0].id, gone);
    EXPECT_EQ(drained[0].windowServerID, back.number);
    EXPECT_EQ(drained[0].originalError.rawAXError, AXErrorCode::invalidUIElement);
    EXPECT_EQ(drained[0].verification,
              text("AX 引用 invalidUIElement，CGWindowListCreateDescriptionFromArray 对精确窗口 ID 返回空记录"));
    EXPECT_TRUE(on([&](WorkspaceWindowAccess& a) {
                    return a.confirmedDisappearances(applicationOf(app), app.pid);
                }).empty())
        << "handed out once";
    EXPECT_EQ(outcome(true), QStringLiteral("Front")) << "and not rechecked again";
}

TEST_F(WindowEnumeration, AWindowItsApplicationWithdrewNeedsReopening)
{
    const WorkspaceWindowID withdrawn = tokenOf(back);
    sim().desktop().withdrawWindowElement(back.number);

    EXPECT_EQ(outcome(false), QStringLiteral("Front"));
    const auto reopen = failureOf<WorkspaceWindowReopenRequired>(
        access->isolated([&](WorkspaceWindowAccess& a) { return a.windows(applicationOf(app), std::nullopt, true); }));
    EXPECT_EQ(reopen.windowServerID, back.number);
    EXPECT_EQ(reopen.original.windowID, withdrawn.windowID);
    EXPECT_EQ(reopen.original.rawAXError, AXErrorCode::invalidUIElement);
    EXPECT_EQ(on([&](WorkspaceWindowAccess& a) { return a.lastExactWindowID(withdrawn); }), back.number)
        << "the token stays";
    EXPECT_TRUE(on([&](WorkspaceWindowAccess& a) {
                    return a.confirmedDisappearances(applicationOf(app), app.pid);
                }).empty());
}

TEST_F(WindowEnumeration, ConfirmsADisappearanceOnlyWithAKnownNumberThatIsGone)
{
    const WorkspaceWindowID id = tokenOf(back);
    const auto invalid = std::make_exception_ptr(WorkspaceControlError(
        QStringLiteral("读取 AXTitle"), applicationOf(app), id.windowID, QStringLiteral("invalid"),
        AXErrorCode::invalidUIElement));
    const auto busy = std::make_exception_ptr(WorkspaceControlError(
        QStringLiteral("读取 AXTitle"), applicationOf(app), id.windowID, QStringLiteral("busy"), AXErrorCode::cannotComplete));
    const WorkspaceWindowID unnumbered{applicationOf(app), app.pid, 99, app.launchDate};

    struct Case {
        const char* name;
        WorkspaceWindowID id;
        std::exception_ptr error;
        std::function<void()> arrange;
        const char* expected;  // "same", "reopen" or "gone"
    };
    const Case cases[] = {
        {"another code", id, busy, [] {}, "same"},
        {"no known number", unnumbered, invalid, [] {}, "same"},
        {"window still listed and ordered in", id, invalid, [] {}, "same"},
        {"window owned by another process", id, invalid,
         [&] { sim().desktop().editWindowDescription(back.number, platform::WindowDescriptionKey::ownerPID,
                                                     platform::Value::fromSigned(4242)); },
         "same"},
        {"window ordered out", id, invalid,
         [&] {
             sim().desktop().editWindowDescription(back.number, platform::WindowDescriptionKey::ownerPID, std::nullopt);
             sim().desktop().setWindowOrderedIn(back.number, false);
         },
         "same"},
        {"window ordered out, owner known", id, invalid,
         [&] { sim().desktop().editWindowDescription(back.number, platform::WindowDescriptionKey::ownerPID,
                                                     platform::Value::fromSigned(app.pid)); },
         "reopen"},
        {"window gone", id, invalid, [&] { sim().desktop().closeWindow(back.number); }, "gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const std::exception_ptr result =
            on([&](WorkspaceWindowAccess& a) { return a.confirmDisappearance(c.id, c.error); });
        const QByteArray expected(c.expected);
        if (expected == "gone") {
            EXPECT_TRUE(result == nullptr);
        } else if (expected == "same") {
            EXPECT_TRUE(result == c.error);
        } else {
            try {
                std::rethrow_exception(result);
            } catch (const WorkspaceWindowReopenRequired& reopen) {
                EXPECT_EQ(reopen.windowServerID, back.number);
            } catch (...) {
                ADD_FAILURE() << "not a reopen request";
            }
        }
    }
}

TEST_F(WindowEnumeration, RechecksRetainedTokensNoListShowed)
{
    // A window on another Space that the search cannot reach now: its token is still checked.
    const sim::SimWindow away = open(QStringLiteral("Away"), {100, 500, 300, 200});
    const WorkspaceWindowID awayID = tokenOf(away);
    sim().desktop().setWindowSpaces(away.number, {2});
    on([&](WorkspaceWindowAccess& a) {
        a.setRemoteSearch(WorkspaceWindowID{applicationOf(app), app.pid, 0, app.launchDate},
                          WorkspaceWindowAccess::RemoteSearchProgress{0, loop.clock().uptime()});
        return 0;
    });

    const std::vector<WorkspaceWindow> all = list(true);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2].id, awayID) << "after the windows the lists showed";
}

TEST_F(WindowEnumeration, FindsWindowsOnOtherSpaces)
{
    const sim::SimWindow away = open(QStringLiteral("Away"), {100, 500, 300, 200});
    sim().desktop().setWindowSpaces(away.number, {2});

    const std::vector<WorkspaceWindow> all = list(true);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2].title, QStringLiteral("Away"));
}

TEST_F(WindowEnumeration, EligibleAndConfigurationViews)
{
    sim().desktop().setApplicationHidden(app.pid, true);
    EXPECT_TRUE(on([&](WorkspaceWindowAccess& a) { return a.eligibleWindows(applicationOf(app), std::nullopt); }).empty())
        << "a hidden application's windows are not listed";
    EXPECT_TRUE(on([&](WorkspaceWindowAccess& a) {
                    return a.configurationWindows(applicationOf(app), std::nullopt, false);
                }).empty());
    sim().desktop().updateWindow(front.number, [](sim::SimWindow& w) {
        w.document = QStringLiteral("file:///Users/me/Draft.txt");
        w.identifier = QString();
    });
    LogCapture log;
    const std::vector<WorkspaceWindow> members =
        on([&](WorkspaceWindowAccess& a) { return a.configurationWindows(applicationOf(app), std::nullopt, true); });
    ASSERT_EQ(members.size(), 2u) << "the member rule keeps standard windows of a hidden application";
    EXPECT_EQ(members[0].windowMatch,
              (WorkspaceWindowMatch{QStringLiteral("Front"), QStringLiteral("file:///Users/me/Draft.txt"), std::nullopt}));
    EXPECT_EQ(log.texts(lcWorkspaceControl()).filter(QStringLiteral("configuration identity")),
              (QStringList{QStringLiteral("configuration identity app=com.example.notes pid=%1 token=%2 title=true "
                                          "document=true identifier=false")
                               .arg(app.pid)
                               .arg(members[0].id.windowID),
                           QStringLiteral("configuration identity app=com.example.notes pid=%1 token=%2 title=true "
                                          "document=false identifier=false")
                               .arg(app.pid)
                               .arg(members[1].id.windowID)}));

    sim::SimElementScript numbered;
    numbered.readAnswers[Attribute::document] = AccessibilityValue::ofType(platform::AccessibilityTypeID::number);
    sim().desktop().scriptWindowElement(back.number, numbered);
    const WorkspaceControlError error = controlErrorOf(
        [&](WorkspaceWindowAccess& a) { a.configurationWindows(applicationOf(app), std::nullopt, true); });
    EXPECT_EQ(error.operation, QStringLiteral("读取 AXDocument"));
    EXPECT_EQ(error.detail, QStringLiteral("预期字符串，实际类型=22"));
}

} // namespace
} // namespace sorvan::test
