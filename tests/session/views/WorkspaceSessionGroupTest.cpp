#include "SessionDesktopSupport.h"

#include "foundation/LogCategories.h"
#include "platform/Accessibility.h"
#include "platform/AccessibilityElement.h"
#include "platform/sim/SimAccessibilityScript.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSurface.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <ostream>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

// Two windows side by side in a shown Scene.
class GroupTest : public SessionDesktopTest {
protected:
    GroupTest()
    {
        controller = makeSideBySideSession(left, notes, right, mail);
        controller->show();
        loop.runFor(1s);
        capture.clear();
    }

    bool isMinimized(const DesktopWindow& window) { return sim().desktop().window(window.number)->minimized; }
    QString sessionLog() const { return capture.texts(lcWorkspaceSession()).join('\n'); }
    WorkspacePanel& panel() const { return *controller->panel(); }
    // The window system brings the panel back, as a click in the Dock would.
    void panelComesBack() { panel().setWindowState(panel().windowState() & ~Qt::WindowMinimized); }
    void scriptMinimizedAttribute(const DesktopWindow& window, bool readFails, bool writeFails)
    {
        sim::SimElementScript script;
        if (readFails)
            script.readErrors[platform::AXAttribute::minimized] = platform::AXErrorCode::cannotComplete;
        if (writeFails)
            script.writeErrors[platform::AXAttribute::minimized] = platform::AXErrorCode::cannotComplete;
        sim().desktop().scriptWindowElement(window.number, script);
    }

    const QUuid left = QUuid::createUuid();
    const QUuid right = QUuid::createUuid();
    const DesktopWindow notes = openWindow(QStringLiteral("com.example.notes"), {50, 60, 700, 560});
    const DesktopWindow mail = openWindow(QStringLiteral("com.example.mail"), {400, 80, 420, 300});
    std::shared_ptr<WorkspaceSessionController> controller;
};

TEST_F(GroupTest, TheMinimiseButtonTakesTheGroupAwayAndThePanelBringsItBack)
{
    QTest::mouseClick(panel().miniaturizeButton(), Qt::LeftButton);
    EXPECT_TRUE(controller->operation().busy());
    loop.runFor(3s);

    EXPECT_FALSE(controller->operation().busy());
    EXPECT_TRUE(isMinimized(notes));
    EXPECT_TRUE(isMinimized(mail));
    EXPECT_EQ(controller->members().minimizedByGroup(), (std::set<QUuid>{left, right}));
    EXPECT_TRUE(panel().isMiniaturized());
    EXPECT_EQ(panel().level(), 0);
    EXPECT_FALSE(controller->backdrop()->isVisible());
    EXPECT_TRUE(sessionLog().contains(QStringLiteral("group minimized members=2 panel=true"))) << sessionLog().toStdString();

    panelComesBack();
    EXPECT_TRUE(controller->operation().busy());
    loop.runFor(3s);

    EXPECT_FALSE(controller->operation().busy());
    EXPECT_FALSE(isMinimized(notes));
    EXPECT_FALSE(isMinimized(mail));
    EXPECT_TRUE(controller->members().minimizedByGroup().empty());
    EXPECT_EQ(panel().level(), 1) << "in front again";
    EXPECT_TRUE(controller->backdrop()->isVisible());
    EXPECT_TRUE(sessionLog().contains(QStringLiteral("group restored remaining=0")));
}

// A member's own Dock entry brings back the Scene it was minimised with, not that window alone;
// the window clicked stays in front, its application frontmost, whichever pane it has.
class MemberBroughtBack : public GroupTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MemberBroughtBack, BringsTheGroupBackWithItselfInFront)
{
    controller->minimizeWorkspace();
    loop.runFor(3s);
    ASSERT_TRUE(panel().isMiniaturized());
    ASSERT_TRUE(isMinimized(notes));
    const DesktopWindow& clicked = GetParam() ? notes : mail;
    const DesktopWindow& other = GetParam() ? mail : notes;

    // As a click on its Dock entry does: back, and its application activated.
    sim().desktop().setWindowMinimized(clicked.number, false);
    sim().desktop().setFrontmostApplication(clicked.app.pid);
    loop.runFor(3s);
    EXPECT_FALSE(panel().isMiniaturized()) << "the panel came back with its window";
    EXPECT_FALSE(isMinimized(other));
    EXPECT_FALSE(isMinimized(clicked));
    EXPECT_TRUE(controller->members().minimizedByGroup().empty());
    EXPECT_FALSE(controller->operation().busy());
    EXPECT_TRUE(sessionLog().contains(QStringLiteral("group restored remaining=0"))) << sessionLog().toStdString();
    EXPECT_EQ(sim().desktop().snapshot().frontmostPID, clicked.app.pid) << "another application came to the front";
}

INSTANTIATE_TEST_SUITE_P(Panes, MemberBroughtBack, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "TheFirstPanesWindow" : "TheLastPanesWindow"; });

TEST_F(GroupTest, AWindowMinimisedBeforeTheGroupStaysMinimisedAfterTheRestore)
{
    sim().desktop().setWindowMinimized(mail.number, true);
    controller->minimizeWorkspace();
    loop.runFor(3s);
    EXPECT_EQ(controller->members().minimizedByGroup(), (std::set<QUuid>{left}));

    controller->show();
    loop.runFor(3s);
    EXPECT_FALSE(panel().isMiniaturized());
    EXPECT_FALSE(isMinimized(notes));
    EXPECT_TRUE(isMinimized(mail));
}

TEST_F(GroupTest, AnEmptySceneMinimisesThePanelAlone)
{
    controller->members().clear();
    controller->minimizeWorkspace();
    loop.runFor(3s);
    EXPECT_TRUE(panel().isMiniaturized());
    EXPECT_FALSE(isMinimized(notes));
    EXPECT_TRUE(sessionLog().contains(QStringLiteral("group minimized members=0 panel=true")));
}

TEST_F(GroupTest, ARestoreAskedForDuringTheMinimiseFollowsIt)
{
    sim().desktop().setWindowPresentation(notes.number, sim::SimWindowPresentation{sim::SimWriteTiming::afterTime(300ms)});
    controller->minimizeWorkspace();
    loop.runFor(100ms);
    ASSERT_TRUE(controller->operation().busy());
    controller->requestGroupRestore();
    EXPECT_TRUE(controller->group().restoreOwed()) << "owed while the minimise runs";
    loop.runFor(5s);

    EXPECT_FALSE(controller->operation().busy());
    EXPECT_FALSE(controller->group().restoreOwed());
    EXPECT_TRUE(controller->members().minimizedByGroup().empty());
    EXPECT_FALSE(isMinimized(notes));
    EXPECT_FALSE(isMinimized(mail));
    EXPECT_FALSE(panel().isMiniaturized()) << "the panel comes back with its windows";
    EXPECT_TRUE(sessionLog().contains(QStringLiteral("group minimized members=2")));
    EXPECT_TRUE(sessionLog().contains(QStringLiteral("group restored remaining=0")));
}

TEST_F(GroupTest, IgnoredWhileBusy)
{
    controller->operation().begin();
    controller->minimizeWorkspace();
    loop.runFor(3s);
    EXPECT_FALSE(isMinimized(notes));
    EXPECT_FALSE(panel().isMiniaturized());
}

TEST_F(GroupTest, AWindowThatStaysMinimisedIsTriedAgainByTheNextRestore)
{
    controller->minimizeWorkspace();
    loop.runFor(3s);
    scriptMinimizedAttribute(notes, false, true);
    controller->show();
    loop.runFor(3s);
    EXPECT_TRUE(isMinimized(notes));
    EXPECT_FALSE(isMinimized(mail));
    EXPECT_EQ(controller->members().minimizedByGroup(), (std::set<QUuid>{left}));
    // The restore's own failure; the presentation that follows may also fail to raise the
    // window that stayed minimised.
    EXPECT_EQ(sessionErrors().filter(QStringLiteral("最小化或还原窗口")).size(), 1);
    EXPECT_TRUE(sessionLog().contains(QStringLiteral("group restored remaining=1")));

    sim().desktop().scriptWindowElement(notes.number, {});
    controller->show();
    loop.runFor(3s);
    EXPECT_FALSE(isMinimized(notes));
    EXPECT_TRUE(controller->members().minimizedByGroup().empty());
}

// The second window (right pane) cannot be minimised: the first comes back, the panel stays.
// A window that refuses every write is recorded before the write, refuses the rollback too
// and stays recorded for the next restore.
struct RefusalCase {
    const char* name;
    bool stateUnreadable;
    bool writeRefused;
    const char* detail;
    qsizetype errors;
    bool refusingWindowRecorded;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class MinimiseRefused : public GroupTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(MinimiseRefused, RollsTheGroupBackAndLeavesThePanelOnScreen)
{
    scriptMinimizedAttribute(mail, GetParam().stateUnreadable, GetParam().writeRefused);
    controller->minimizeWorkspace();
    loop.runFor(5s);

    EXPECT_FALSE(controller->operation().busy());
    EXPECT_FALSE(isMinimized(notes)) << "minimised first, then brought back";
    EXPECT_FALSE(isMinimized(mail));
    EXPECT_EQ(controller->members().minimizedByGroup(),
              GetParam().refusingWindowRecorded ? std::set<QUuid>{right} : std::set<QUuid>{});
    EXPECT_FALSE(panel().isMiniaturized());
    EXPECT_FALSE(sessionLog().contains(QStringLiteral("group minimized")));
    const QStringList errors = sessionErrors();
    ASSERT_EQ(errors.size(), GetParam().errors) << errors.join('\n').toStdString();
    EXPECT_TRUE(errors.front().contains(QString::fromUtf8(GetParam().detail))) << errors.front().toStdString();

    // The status line says it in words; the refused call's code and process are in the log.
    const QString status = controller->surface()->status()->text();
    EXPECT_FALSE(status.isEmpty());
    for (const QString& trace : {QStringLiteral("AXError"), QStringLiteral("kAXError"), QStringLiteral("PID"),
                                 QStringLiteral("unknown("), QString::number(mail.app.pid)})
        EXPECT_FALSE(status.contains(trace)) << trace.toStdString() << " in " << status.toStdString();
    EXPECT_FALSE(capture.texts(lcWorkspaceControl())
                     .filter(QStringLiteral("AXError=-25204 (kAXErrorCannotComplete)；PID=%1").arg(mail.app.pid))
                     .isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, MinimiseRefused,
                         ::testing::Values(RefusalCase{"StateUnreadable", true, false, "窗口最小化状态待核验：unknown(", 1, false},
                                           RefusalCase{"WriteRefused", false, true, "最小化或还原窗口", 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
