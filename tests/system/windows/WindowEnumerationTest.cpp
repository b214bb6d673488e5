/*
 * Checks how WorkspaceWindowAccess lists an application's windows, on a simulated desktop that
 * starts with the fixture's Front and Back. A test changes the desktop or scripts what the
 * application's accessibility element answers, then runs a listing and compares titles, tokens,
 * errors and log lines. The window list itself has to be readable, while a failed main or focused
 * window read stops a listing just when requireComplete is true. Windows the list left out can
 * still arrive through those two reads, retained tokens or the search of other Spaces, and are
 * expected after the listed ones.
 */
#include "WindowEnumerationTestSupport.h"

#include "foundation/LogCapture.h"

#include <functional>

namespace sorvan::test {
namespace {

namespace Attribute = platform::AXAttribute;
namespace AXErrorCode = platform::AXErrorCode;
using platform::AccessibilityValue;

TEST_F(WindowEnumeration, ListsEveryInstanceInTheSystemOrder)
{
    const sim::SimProcess second = sim().launchApp(QStringLiteral("com.example.notes"));
    const sim::SimWindow other = sim().openWindow(second, {500, 500, 300, 200});
    sim().desktop().updateWindow(other.number, [](sim::SimWindow& w) { w.title = QStringLiteral("Other"); });
    LogCapture log;

    // The first instance's windows precede Other, although Other was opened last; inside an
    // instance the order is front to back.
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
    // requireComplete does not turn a missing instance into an error: an unknown pid, or an
    // application that is not running, gives an empty list.
    EXPECT_TRUE(list(true, 4242).empty()) << "no instance with that pid";
    EXPECT_TRUE(on([](WorkspaceWindowAccess& a) {
                    return a.windows(WorkspaceApplication{QStringLiteral("com.example.none"), QStringLiteral("None")},
                                     std::nullopt, true);
                }).empty());

    // Withdrawing the permission comes last, as the listings above need it. The counts are reset
    // so that the zero below speaks for the denied call alone: permission is checked before an
    // attribute is read.
    sim().desktop().setAccessibilityTrusted(false);
    sim().desktop().resetCallCounts();
    const WorkspaceControlError denied =
        controlErrorOf([&](WorkspaceWindowAccess& a) { a.windows(applicationOf(app), std::nullopt, false); });
    EXPECT_TRUE(denied.requiresAccessibilityPermission);
    EXPECT_EQ(calls(QStringLiteral("AXUIElementCopyAttributeValue")), 0);
}

// Both cases pass requireComplete as false and still expect an error: unlike a failed main or
// focused window read, a bad window list is not deferred.
TEST_F(WindowEnumeration, FailsAtOnceWhenTheWindowListCannotBeRead)
{
    struct Case {
        const char* name;
        // Each case fills one of these two: error makes the read fail, answer lets it succeed with
        // a value of the wrong type.
        std::optional<platform::AXError> error;
        std::optional<AccessibilityValue> answer;
        WorkspaceControlError expected;
    };
    const Case cases[] = {
        {"read fails", AXErrorCode::cannotComplete, std::nullopt,
         WorkspaceControlError(QStringLiteral("读取窗口列表"), applicationOf(app), 0,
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
        // The whole log is compared, so a second line about the same failure would also break
        // this.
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

    // Asking for a complete listing means that a failed main or focused read would throw here
    // instead of passing unnoticed.
    const std::vector<WorkspaceWindow> all = list(true);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2].title, QStringLiteral("Palette")) << "the focused window, equal to a listed one, is listed once";
}

// What the main and focused window reads give, and what outcome() should then return in both
// modes. An answers entry of std::nullopt is a read that succeeds without bringing a value.
struct SupplementalCase {
    const char* name;
    std::map<QString, platform::AXError> errors;
    std::map<QString, std::optional<AccessibilityValue>> answers;
    QString incomplete;  // the outcome without requireComplete
    QString complete;    // with it
    int loggedFailures;
};

// GoogleTest finds this by argument-dependent lookup and prints the name where it would otherwise
// dump the object's bytes.
void PrintTo(const SupplementalCase& c, std::ostream* os)
{
    *os << c.name;
}

class SupplementalReads : public WindowEnumeration, public ::testing::WithParamInterface<SupplementalCase> {};

TEST_P(SupplementalReads, FailuresAreDeferred)
{
    const SupplementalCase& c = GetParam();
    sim::SimElementScript script;
    script.readErrors = c.errors;
    script.readAnswers = c.answers;
    sim().desktop().scriptApplicationElement(app.pid, script);
    LogCapture log;
    EXPECT_EQ(outcome(false), c.incomplete);
    EXPECT_EQ(outcome(true), c.complete);
    // Both listings run under one capture and log the same failures whether or not they throw,
    // hence the factor: two failed reads give 2 * 2 = 4 lines.
    EXPECT_EQ(log.texts(lcWorkspaceControl()).filter(QStringLiteral("supplemental window read")).size(),
              2 * c.loggedFailures);
}

const QString both = QStringLiteral("Front, Back");

// A missing value or an unsupported attribute means there is no such window, so nothing is logged
// and the strict listing succeeds too. The other failures are logged, and thrown if completeness
// was asked for. With two of them the main window's error wins: outcome() would print 0 for the
// wrong type, which has no raw code.
INSTANTIATE_TEST_SUITE_P(
    Cases, SupplementalReads,
    ::testing::Values(
        SupplementalCase{"no main window, focus unsupported",
                         {{Attribute::mainWindow, AXErrorCode::noValue},
                          {Attribute::focusedWindow, AXErrorCode::attributeUnsupported}},
                         {},
                         both,
                         both,
                         0},
        SupplementalCase{"main window busy", {{Attribute::mainWindow, AXErrorCode::cannotComplete}}, {}, both,
                         QStringLiteral("error 读取窗口信息 -25204"), 1},
        SupplementalCase{"focused window of another type, then the main window busy",
                         {{Attribute::mainWindow, AXErrorCode::cannotComplete}},
                         {{Attribute::focusedWindow, AccessibilityValue::fromText(QStringLiteral("Front"))}},
                         both,
                         QStringLiteral("error 读取窗口信息 -25204"),
                         2},
        SupplementalCase{"success without a value", {}, {{Attribute::focusedWindow, std::nullopt}}, both, both, 0}),
    CaseName());

// With the wrong type as the sole failure, that is the error thrown. It has no raw AXError, and
// the 7 in its detail is the type of the scripted text.
TEST_F(WindowEnumeration, AFocusedWindowOfAnotherTypeIsTheListingsError)
{
    sim::SimElementScript typed;
    typed.readAnswers[Attribute::focusedWindow] = AccessibilityValue::fromText(QStringLiteral("Front"));
    sim().desktop().scriptApplicationElement(app.pid, typed);
    const WorkspaceControlError error =
        controlErrorOf([&](WorkspaceWindowAccess& a) { a.windows(applicationOf(app), std::nullopt, true); });
    EXPECT_EQ(error, WorkspaceControlError(QStringLiteral("读取窗口信息"), applicationOf(app), 0,
                                           QStringLiteral("预期 AXUIElement，实际类型=7")));
    EXPECT_TRUE(shownInWords(error, app.pid));
}

TEST_F(WindowEnumeration, RechecksRetainedTokensNoListShowed)
{
    // A window on another Space that the search cannot reach now: its token is still checked.
    const sim::SimWindow away = open(QStringLiteral("Away"), {100, 500, 300, 200});
    // The token is issued before the window moves to Space 2, and the listing must return this
    // same token rather than a new one.
    const WorkspaceWindowID awayID = tokenOf(away);
    sim().desktop().setWindowSpaces(away.number, {2});
    // Records a search for this instance at the current uptime. Otherwise the search could find
    // Away by itself, as in the next test, and the check of retained tokens would go unproved.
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
    // One line per member, in listing order, says which parts of the match are present without
    // writing their values to the log. Back has no document, hence document=false.
    EXPECT_EQ(log.texts(lcWorkspaceControl()).filter(QStringLiteral("configuration identity")),
              (QStringList{QStringLiteral("configuration identity app=com.example.notes pid=%1 token=%2 title=true "
                                          "document=true identifier=false")
                               .arg(app.pid)
                               .arg(members[0].id.windowID),
                           QStringLiteral("configuration identity app=com.example.notes pid=%1 token=%2 title=true "
                                          "document=false identifier=false")
                               .arg(app.pid)
                               .arg(members[1].id.windowID)}));

    // A document of the wrong type is an error, not a missing document, and it stops the listing
    // although Front can still be read.
    sim::SimElementScript numbered;
    numbered.readAnswers[Attribute::document] = AccessibilityValue::ofType(platform::AccessibilityTypeID::number);
    sim().desktop().scriptWindowElement(back.number, numbered);
    const WorkspaceControlError error = controlErrorOf(
        [&](WorkspaceWindowAccess& a) { a.configurationWindows(applicationOf(app), std::nullopt, true); });
    EXPECT_EQ(error.operation, QStringLiteral("读取窗口信息"));
    EXPECT_EQ(error.detail, QStringLiteral("预期字符串，实际类型=22"));
    EXPECT_TRUE(shownInWords(error, app.pid));
}

} // namespace
} // namespace sorvan::test
