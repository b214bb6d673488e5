#include "WindowEnumerationTestSupport.h"

#include "foundation/LogCapture.h"

#include <functional>

namespace sorvan::test {
namespace {

namespace Attribute = platform::AXAttribute;
namespace AXErrorCode = platform::AXErrorCode;
using platform::AccessibilityValue;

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

// Two instances of one application: the first instance's window needs reopening, the second
// instance cannot say which window has the focus. Its list is incomplete, so a complete
// listing fails with that read, not with the reopen request.
TEST_F(WindowEnumeration, AReopenRequestGivesWayToALaterInstancesFailedSupplementalRead)
{
    const sim::SimProcess second = sim().launchApp(QStringLiteral("com.example.notes"));
    const sim::SimWindow other = sim().openWindow(second, {500, 500, 300, 200});
    sim().desktop().updateWindow(other.number, [](sim::SimWindow& w) { w.title = QStringLiteral("Other"); });
    sim().desktop().setWindowOrderedIn(back.number, false);
    scriptWindow(back, Attribute::title, AXErrorCode::invalidUIElement);
    sim::SimElementScript busy;
    busy.readErrors[Attribute::focusedWindow] = AXErrorCode::cannotComplete;
    sim().desktop().scriptApplicationElement(second.pid, busy);

    EXPECT_EQ(outcome(false), QStringLiteral("Front, Other"));
    EXPECT_EQ(outcome(true), QStringLiteral("error 读取 AXFocusedWindow -25204"));

    // Without the second instance's failure the reopen request stands.
    sim().desktop().scriptApplicationElement(second.pid, {});
    EXPECT_EQ(outcome(true), QStringLiteral("reopen %1").arg(back.number));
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

} // namespace
} // namespace sorvan::test
