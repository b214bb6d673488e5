/*
 * Checks how the actor tells a window that is gone from one that its application must reopen and
 * from one that merely failed to answer, and how listings report the difference. The tables
 * arrange the simulated desktop through closures, most of them over a ListingScene, and the
 * listing tests compare a short text: window titles, "reopen" with a number, or "error" with
 * operation and code. An invalid element alone proves nothing; the window server's record of the
 * window decides. Tests that follow one window take its token first and change the desktop
 * afterwards, because the actor can only recheck windows it already knows.
 */
#include "WindowEnumerationTestSupport.h"

#include "foundation/LogCapture.h"

#include <functional>

namespace sorvan::test {
namespace {

namespace Attribute = platform::AXAttribute;
namespace AXErrorCode = platform::AXErrorCode;
using platform::AccessibilityValue;

// A listing's desktop: the application with its windows Front and Back.
struct ListingScene {
    // The references point into the fixture, so a scene is good only for the arrange call it is
    // built for.
    sim::SimDesktopHarness& sim;
    const sim::SimProcess& app;
    const sim::SimWindow& front;
    const sim::SimWindow& back;

    // Makes one attribute of one window fail, which lets a row choose the code and the read it
    // strikes.
    void failRead(const sim::SimWindow& window, const QString& attribute, platform::AXError error) const
    {
        sim::SimElementScript script;
        script.readErrors[attribute] = error;
        sim.desktop().scriptWindowElement(window.number, script);
    }

    // Invalid to the accessibility interface, still the process's but out of the display
    // order: only its application can show it again.
    void withdraw(const sim::SimWindow& window) const
    {
        // Both steps are needed: an invalid element whose window is still ordered in is reported
        // as an ordinary failure, as the row "invalid but still ordered in" shows.
        sim.desktop().setWindowOrderedIn(window.number, false);
        failRead(window, Attribute::title, AXErrorCode::invalidUIElement);
    }

    // A second instance of the application with one window, "Other", whose focused-window
    // read answers `focusRead`.
    void launchSecondInstance(std::optional<platform::AXError> focusRead) const
    {
        // Shares the bundle identifier but has its own process number, so one listing of the
        // application covers both instances.
        const sim::SimProcess second = sim.launchApp(app.bundleIdentifier);
        const sim::SimWindow other = sim.openWindow(second, {500, 500, 300, 200});
        sim.desktop().updateWindow(other.number, [](sim::SimWindow& w) { w.title = QStringLiteral("Other"); });
        // Without an error the new instance is left unscripted and lists in full. The script goes
        // on the application element, since the focused window is read from there and not from a
        // window.
        if (focusRead) {
            sim::SimElementScript busy;
            busy.readErrors[Attribute::focusedWindow] = *focusRead;
            sim.desktop().scriptApplicationElement(second.pid, busy);
        }
    }
};

struct MergeCase {
    const char* name;
    // Runs once per case; both listings then see the same desktop.
    std::function<void(const ListingScene&)> arrange;
    QString incomplete;  // the outcome without requireComplete; "{front}", "{back}": the windows' numbers
    QString complete;    // with it
};

void PrintTo(const MergeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ListingFailures : public WindowEnumeration, public ::testing::WithParamInterface<MergeCase> {
protected:
    // The window numbers exist only once the fixture has opened the windows, after the table was
    // written, so the rows carry placeholders. With front.number 7, "reopen {front}" becomes
    // "reopen 7".
    QString expected(const QString& outcome) const
    {
        return QString(outcome)
            .replace(QStringLiteral("{front}"), QString::number(front.number))
            .replace(QStringLiteral("{back}"), QString::number(back.number));
    }
};

// Of the failures of one listing, one is kept: a reopen request gives way to any later
// failure, also one of a later instance of the application; any other failure stays. It is
// thrown when the list must be complete or is empty.
TEST_P(ListingFailures, KeepOneFailureByTheMergeRule)
{
    const MergeCase& c = GetParam();
    c.arrange(ListingScene{sim(), app, front, back});
    // The tolerant listing runs first and must leave the scene as it was, because the complete one
    // is checked on the same desktop straight afterwards.
    EXPECT_EQ(outcome(false), expected(c.incomplete));
    EXPECT_EQ(outcome(true), expected(c.complete));
}

// With one window withdrawn and the other failing, nothing is left to list, so even the tolerant
// listing throws. Where another window can be listed, the tolerant listing returns it and only the
// complete one throws the failure that was kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListingFailures,
    ::testing::Values(
        MergeCase{"reopen alone", [](const ListingScene& s) { s.withdraw(s.front); }, QStringLiteral("Back"),
                  QStringLiteral("reopen {front}")},
        MergeCase{"reopen, then an ordinary failure",
                  [](const ListingScene& s) {
                      // The front window's reopen request is replaced by the back window's
                      // ordinary failure, so -25204 is reported.
                      s.withdraw(s.front);
                      s.failRead(s.back, Attribute::fullScreen, AXErrorCode::cannotComplete);
                  },
                  QStringLiteral("error 读取窗口信息 -25204"), QStringLiteral("error 读取窗口信息 -25204")},
        MergeCase{"an ordinary failure, then reopen",
                  [](const ListingScene& s) {
                      // The opposite order ends the same way: the ordinary failure came first and
                      // the later reopen request does not replace it.
                      s.failRead(s.front, Attribute::fullScreen, AXErrorCode::cannotComplete);
                      s.withdraw(s.back);
                  },
                  QStringLiteral("error 读取窗口信息 -25204"), QStringLiteral("error 读取窗口信息 -25204")},
        MergeCase{"an ordinary failure, another window listed",
                  [](const ListingScene& s) { s.failRead(s.front, Attribute::subrole, AXErrorCode::failure); },
                  QStringLiteral("Back"), QStringLiteral("error 读取窗口信息 -25200")},
        MergeCase{"invalid but still ordered in",
                  [](const ListingScene& s) { s.failRead(s.back, Attribute::title, AXErrorCode::invalidUIElement); },
                  QStringLiteral("Front"), QStringLiteral("error 读取窗口名称 -25202")},
        // The second instance's list is incomplete: a complete listing fails with that read,
        // not with the first instance's reopen request.
        MergeCase{"reopen, then a later instance's failed supplemental read",
                  [](const ListingScene& s) {
                      // The failed focused-window read does not drop "Other" from the tolerant
                      // listing; it only makes the second instance's list incomplete.
                      s.withdraw(s.back);
                      s.launchSecondInstance(AXErrorCode::cannotComplete);
                  },
                  QStringLiteral("Front, Other"), QStringLiteral("error 读取窗口信息 -25204")},
        MergeCase{"reopen, a later instance listed in full",
                  [](const ListingScene& s) {
                      // The second instance adds no failure that could replace the request, so the
                      // first instance's reopen request lasts to the end.
                      s.withdraw(s.back);
                      s.launchSecondInstance(std::nullopt);
                  },
                  QStringLiteral("Front, Other"), QStringLiteral("reopen {back}")}),
    CaseName());

TEST_F(WindowEnumeration, RetiresAWindowTheWindowServerNoLongerDescribes)
{
    // Issued while the window still exists; this token is what makes the next listing recheck a
    // window the application no longer reports.
    const WorkspaceWindowID gone = tokenOf(back);
    sim().desktop().closeWindow(back.number);
    LogCapture log;

    EXPECT_EQ(outcome(true), QStringLiteral("Front")) << "a confirmed disappearance is no failure";
    // The recheck logs the read error that raised the doubt, although the listing itself succeeds.
    // Each argument fills both places of its number, so the process number and the token appear
    // twice.
    EXPECT_TRUE(log.texts(lcWorkspaceControl())
                    .contains(QStringLiteral("retained window recheck pid=%1 token=%2: notes · 读取窗口名称（窗口 %2）："
                                             "AXError=-25202 (kAXErrorInvalidUIElement)；PID=%1")
                                  .arg(app.pid)
                                  .arg(gone.windowID)));
    EXPECT_EQ(on([&](WorkspaceWindowAccess& a) { return a.lastExactWindowID(gone); }), std::nullopt);
    // The window was closed on the desktop and not through close(), so this record also takes in
    // windows confirmed as gone.
    EXPECT_EQ(on([&](WorkspaceWindowAccess& a) { return a.closedWindows().count(gone); }), 1u);
    EXPECT_EQ(controlErrorOf([&](WorkspaceWindowAccess& a) { a.resolveElement(gone); }).operation,
              QStringLiteral("定位窗口"))
        << "the token left the table";

    // Taking the confirmed disappearances also empties them, so the whole record is compared from
    // this one call; the second call below must find nothing.
    const auto drained =
        on([&](WorkspaceWindowAccess& a) { return a.confirmedDisappearances(applicationOf(app), app.pid); });
    // The record keeps the original read error as evidence, beside the window server's number and
    // the reason for the verdict.
    const WorkspaceControlError invalid(QStringLiteral("读取窗口名称"), applicationOf(app), gone.windowID,
                                        QStringLiteral("AXError=-25202 (kAXErrorInvalidUIElement)；PID=%1").arg(app.pid),
                                        AXErrorCode::invalidUIElement);
    EXPECT_EQ(drained, (std::vector<WorkspaceWindowDisappearance>{
                           {gone, back.number, invalid,
                            text("AX 引用 invalidUIElement，CGWindowListCreateDescriptionFromArray 对精确窗口 ID 返回空记录")}}));
    EXPECT_TRUE(on([&](WorkspaceWindowAccess& a) {
                    return a.confirmedDisappearances(applicationOf(app), app.pid);
                }).empty())
        << "handed out once";
    EXPECT_EQ(outcome(true), QStringLiteral("Front")) << "and not rechecked again";
}

TEST_F(WindowEnumeration, AWindowItsApplicationWithdrewNeedsReopening)
{
    const WorkspaceWindowID withdrawn = tokenOf(back);
    // Unlike closeWindow, this invalidates only the accessibility element; the window server still
    // has a record of the window, so it must not count as gone.
    sim().desktop().withdrawWindowElement(back.number);

    // A tolerant listing leaves the withdrawn window out without an error, because Front can still
    // be listed.
    EXPECT_EQ(outcome(false), QStringLiteral("Front"));
    const auto reopen = failureOf<WorkspaceWindowReopenRequired>(
        access->isolated([&](WorkspaceWindowAccess& a) { return a.windows(applicationOf(app), std::nullopt, true); }));
    // The request names the window by the window server's number, while the original error inside
    // it names the token and keeps the invalid-element code.
    EXPECT_EQ(reopen.windowServerID, back.number);
    EXPECT_EQ(reopen.original.windowID, withdrawn.windowID);
    EXPECT_EQ(reopen.original.rawAXError, AXErrorCode::invalidUIElement);
    EXPECT_EQ(on([&](WorkspaceWindowAccess& a) { return a.lastExactWindowID(withdrawn); }), back.number)
        << "the token stays";
    // Needing a reopen is no disappearance, so nothing may be queued for hand-out.
    EXPECT_TRUE(on([&](WorkspaceWindowAccess& a) {
                    return a.confirmedDisappearances(applicationOf(app), app.pid);
                }).empty());
}

TEST_F(WindowEnumeration, ConfirmsADisappearanceOnlyWithAKnownNumberThatIsGone)
{
    const WorkspaceWindowID id = tokenOf(back);
    // Held as exception pointers because confirmDisappearance takes one and answers with one: null
    // for gone, the same pointer when nothing is proved, or a new reopen request.
    const auto invalid = std::make_exception_ptr(WorkspaceControlError(
        QStringLiteral("读取窗口名称"), applicationOf(app), id.windowID, QStringLiteral("invalid"),
        AXErrorCode::invalidUIElement));
    const auto busy = std::make_exception_ptr(WorkspaceControlError(
        QStringLiteral("读取窗口名称"), applicationOf(app), id.windowID, QStringLiteral("busy"), AXErrorCode::cannotComplete));
    // Put together by hand and not issued by the actor, so no window server number is on record
    // for it and its absence cannot be confirmed.
    const WorkspaceWindowID unnumbered{applicationOf(app), app.pid, 99, app.launchDate};

    struct Case {
        const char* name;
        WorkspaceWindowID id;
        std::exception_ptr error;
        std::function<void()> arrange;
        const char* expected;  // "same", "reopen" or "gone"
    };
    // The rows share one desktop and build on each other, so their order matters. The owner
    // becomes 4242, is then removed while the window is ordered out, and is then set back to the
    // application; the "reopen" row relies on the window still being ordered out from the row
    // before.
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
             // A window ordered out but without a known owner might not be the application's, so
             // no reopen request may be made for it.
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
        // Wrapped so that the comparisons below look at the characters and not at the addresses of
        // two string literals.
        const QByteArray expected(c.expected);
        if (expected == "gone") {
            EXPECT_TRUE(result == nullptr);
        } else if (expected == "same") {
            // Compares the pointers: the very exception passed in must come back, not a copy with
            // equal contents.
            EXPECT_TRUE(result == c.error);
        } else {
            // An exception pointer does not reveal its type, so the result has to be thrown again
            // to tell a reopen request from another error.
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

// Whether a window whose read failed is gone, whatever the read's error: only when its process
// ended, Sorvan closed it, or neither its application nor the window server lists it.
struct GoneCase {
    // Also used unchanged as the test's name, so it must hold only letters and digits or
    // GoogleTest rejects it.
    const char* name;
    // Gets the actor, the loop and the token as well as the scene, because a close by Sorvan has
    // to go through the actor.
    std::function<void(const ListingScene&, WorkspaceWindowAccess&, VirtualLoop&, const WorkspaceWindowID&)> arrange;
    bool gone;
};

void PrintTo(const GoneCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowGone : public WindowEnumeration, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(WindowGone, OnlyWhenListedNowhere)
{
    // The token comes before the arrangement; several rows make the window impossible to find
    // afterwards.
    const WorkspaceWindowID id = tokenOf(back);
    GetParam().arrange(ListingScene{sim(), app, front, back}, *access, loop, id);
    // A read that failed for a reason other than an invalid element.
    const auto busy = std::make_exception_ptr(WorkspaceControlError(
        QStringLiteral("读取窗口名称"), applicationOf(app), id.windowID, QStringLiteral("busy"), AXErrorCode::cannotComplete));

    // The busy code says nothing about the window's existence, so a true answer has to come from
    // the actor's own record, the process or the two window lists.
    const bool gone = on([&](WorkspaceWindowAccess& a) { return a.isWindowGone(id, back.number, busy); });

    EXPECT_EQ(gone, GetParam().gone);
}

// Closing by the application removes the window from both lists and counts as gone. A withdrawn
// window is missing from the application's side only, and the window server's listing is enough to
// keep it.
INSTANTIATE_TEST_SUITE_P(
    Reads, WindowGone,
    ::testing::Values(
        GoneCase{"StillListed", [](auto&, auto&, auto&, auto&) {}, false},
        GoneCase{"ClosedByItsApplication",
                 [](const ListingScene& s, auto&, auto&, auto&) { s.sim.desktop().closeWindow(s.back.number); }, true},
        GoneCase{"ClosedBySorvan",
                 [](const ListingScene&, WorkspaceWindowAccess& access, VirtualLoop& loop, const WorkspaceWindowID& id) {
                     // Runs the close to its end before the check, so the actor has already
                     // recorded the window as closed.
                     loop.runTask(access.close(id));
                 },
                 true},
        GoneCase{"ItsProcessQuit",
                 [](const ListingScene& s, auto&, auto&, auto&) { s.sim.desktop().terminateProcess(s.app.pid); }, true},
        GoneCase{"WithdrawnButListedByTheWindowServer",
                 [](const ListingScene& s, auto&, auto&, auto&) { s.sim.desktop().withdrawWindowElement(s.back.number); },
                 false},
        GoneCase{"ClosedWhileItsApplicationCannotListItsWindows",
                 [](const ListingScene& s, auto&, auto&, auto&) {
                     // The window really is closed, but the application's window list cannot be
                     // read. Its absence there is then unproved, and the answer has to stay false.
                     s.sim.desktop().closeWindow(s.back.number);
                     sim::SimElementScript busy;
                     busy.readErrors[Attribute::windows] = AXErrorCode::cannotComplete;
                     s.sim.desktop().scriptApplicationElement(s.app.pid, busy);
                 },
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
