/*
 * Exercises prepareApplication on the simulated desktop, from the window read to the
 * PreparedWindows it yields. The result keeps two kinds of emptiness apart: a windows value, even
 * an empty one, is a confirmed list, while no value comes with an unavailableReason. Windows the
 * Scene prefers are looked at on top of the read, so they can be appended, forgotten, or make the
 * whole list unconfirmed. Tokens must be taken while their windows still stand, and only then does
 * a test close, replace or terminate anything.
 */
#include "CoordinatorTest.h"

#include "foundation/LogCapture.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"

namespace sorvan::test {
namespace {

// The notes application with two windows on display 1, and a Scene that chose one of them.
class PrepareApplication : public CoordinatorTest {
protected:
    void SetUp() override
    {
        CoordinatorTest::SetUp();
        app = launchApp(QStringLiteral("com.example.notes"));
        first = token(app, openWindow(app, {100, 100, 400, 300}));
        second = token(app, openWindow(app, {600, 100, 400, 300}));
        // The application's identity is taken from a window's token, so a window has to be open
        // before it can be filled in.
        application = first.application;
    }

    PreparedWindows prepare(std::vector<WorkspaceWindowID> preferred, bool discover = false)
    {
        return run(coordinator->prepareApplication(application, std::move(preferred), discover));
    }

    // An unconfirmed result turns into an empty list here, just as a confirmed empty one does.
    // Tests where the difference matters look at prepared.windows itself.
    static std::vector<WorkspaceWindowID> ids(const PreparedWindows& prepared)
    {
        std::vector<WorkspaceWindowID> result;
        for (const WorkspaceWindow& window : prepared.windows.value_or(std::vector<WorkspaceWindow>())) {
            result.push_back(window.id);
        }
        return result;
    }

    sim::SimProcess app;
    WorkspaceWindowID first;
    WorkspaceWindowID second;
    WorkspaceApplication application;
};

TEST_F(PrepareApplication, GivesTheStandardWindowsAsReadConfirmed)
{
    const PreparedWindows prepared = prepare({});
    // The second window was opened last, so it is in front and comes first.
    EXPECT_EQ(ids(prepared), (std::vector<WorkspaceWindowID>{second, first})) << "front to back, as read";
    EXPECT_FALSE(prepared.unavailableReason);
    EXPECT_FALSE(prepared.reopened);
    EXPECT_FALSE(prepared.reopenRequired);
}

TEST_F(PrepareApplication, AHiddenApplicationsWindowsStayCandidates)
{
    // Preparing a member may show a hidden application again, so its windows must not read as none.
    sim().desktop().setApplicationHidden(app.pid, true);
    const PreparedWindows prepared = prepare({});
    EXPECT_EQ(ids(prepared), (std::vector<WorkspaceWindowID>{second, first}));
    EXPECT_FALSE(prepared.unavailableReason);
}

TEST_F(PrepareApplication, AnApplicationWithoutWindowsIsConfirmedEmpty)
{
    // Closing by owner pid empties this application only; the process itself keeps running.
    for (const sim::SimWindow& window : sim().desktop().snapshot().windows) {
        if (window.ownerPID == app.pid) {
            sim().desktop().closeWindow(window.number);
        }
    }
    // Discovery is switched on here because the claim under test covers the windows of every
    // desktop, not just those of the first read.
    const PreparedWindows prepared = prepare({}, true);
    ASSERT_TRUE(prepared.windows) << "a clean read of every desktop confirms there is none";
    EXPECT_TRUE(prepared.windows->empty());
    EXPECT_FALSE(prepared.unavailableReason);
}

TEST_F(PrepareApplication, AnEmptyListTheDesktopsCannotConfirmIsUnconfirmed)
{
    for (const sim::SimWindow& window : sim().desktop().snapshot().windows) {
        if (window.ownerPID == app.pid) {
            sim().desktop().closeWindow(window.number);
        }
    }
    // One desktop without an answer is enough: the application has no window left, yet desktop 2
    // might hold one as far as the read can tell.
    sim().desktop().answerSpaceWindows(2, sim::SimRawAnswer::null());
    const PreparedWindows prepared = prepare({}, true);
    EXPECT_FALSE(prepared.windows);
    ASSERT_TRUE(prepared.unavailableReason);
    // Only the beginning is compared, so whatever detail follows the separator may change freely.
    EXPECT_TRUE(prepared.unavailableReason->startsWith(L10n::text(L10n::message(
        "AX 未返回可用窗口，后台桌面发现覆盖范围仍待确认；不能据此确认缺窗口", QStringLiteral("；")))))
        << prepared.unavailableReason->toStdString();
    EXPECT_FALSE(prepared.reopenRequired);
}

TEST_F(PrepareApplication, ForgetsAChosenWindowWhoseProcessQuitInEveryScene)
{
    const sim::SimProcess mail = launchApp(QStringLiteral("com.example.mail"));
    const WorkspaceWindowID gone = token(mail, openWindow(mail, {100, 500, 300, 200}));
    const QUuid scene = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    const QUuid leaf = QUuid::createUuid();
    // The vanished window is remembered in two Scenes under the same leaf, and a living one in the
    // first Scene only. Forgetting must therefore leave one selection in the first Scene and none
    // in the other.
    coordinator->rememberWindow(scene, leaf, gone);
    coordinator->rememberWindow(scene, QUuid::createUuid(), first);
    coordinator->rememberWindow(other, leaf, gone);
    sim().desktop().terminateProcess(mail.pid);

    const PreparedWindows prepared = prepare({gone});
    EXPECT_EQ(ids(prepared), (std::vector<WorkspaceWindowID>{second, first})) << "still confirmed, without it";
    EXPECT_EQ(coordinator->selectedWindows(scene).size(), 1u);
    EXPECT_TRUE(coordinator->selectedWindows(other).empty());
}

TEST_F(PrepareApplication, AppendsAStandingChosenWindowTheReadLeftOut)
{
    const sim::SimProcess mail = launchApp(QStringLiteral("com.example.mail"));
    const WorkspaceWindowID elsewhere = token(mail, openWindow(mail, {100, 500, 300, 200}));
    // The preferred list is {first, elsewhere}, the read gives {second, first}. The read's order
    // wins, first is not repeated, and elsewhere goes to the end although it belongs to another
    // application.
    EXPECT_EQ(ids(prepare({first, elsewhere})), (std::vector<WorkspaceWindowID>{second, first, elsewhere}));
}

TEST_F(PrepareApplication, AFailedInspectionLeavesTheListUnconfirmedAndIsLoggedOnce)
{
    const sim::SimProcess mail = launchApp(QStringLiteral("com.example.mail"));
    const sim::SimWindow window = openWindow(mail, {100, 500, 300, 200});
    const WorkspaceWindowID changed = token(mail, window);
    // The window and its process remain, unlike those of a process that quit, so the token cannot
    // simply be forgotten: its inspection fails and the answer stays open.
    sim().desktop().replaceWindowElement(window.number);

    // The capture starts after the set-up and the count below uses no filter, so a second line of
    // any wording in this category would fail the test.
    const LogCapture log;
    const PreparedWindows prepared = prepare({changed});
    EXPECT_FALSE(prepared.windows) << "the windows gathered so far are dropped";
    ASSERT_TRUE(prepared.unavailableReason);
    EXPECT_FALSE(prepared.reopenRequired);
    const QStringList lines = log.texts(lcWorkspaceApply());
    ASSERT_EQ(lines.size(), 1);
    // The log has the error's domain and code; the reason a person reads does not.
    EXPECT_EQ(lines.front(), QStringLiteral("window read unconfirmed app=com.example.notes detail=%1 "
                                            "(Sorvan.WorkspaceControlError, -25202)")
                                 .arg(*prepared.unavailableReason));
    EXPECT_FALSE(prepared.unavailableReason->contains(QStringLiteral("WorkspaceControlError")));
}

} // namespace
} // namespace sorvan::test
