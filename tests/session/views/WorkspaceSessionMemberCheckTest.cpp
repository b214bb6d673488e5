#include "SessionDesktopSupport.h"

#include "foundation/LogCategories.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimDesktopChangeCount.h"
#include "platform/sim/SimScreenCapture.h"
#include "platform/sim/testing/SimFlatFramePainter.h"
#include "session/views/WorkspaceSessionTickFlow.h"
#include "session/views/WorkspaceSurface.h"

#include <QImage>
#include <QLabel>

#include <chrono>
#include <ostream>
#include <vector>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

// The mouse as the test holds it.
class HeldMouse final : public platform::MouseState {
public:
    std::uint32_t pressedMouseButtons() const override { return buttons; }
    WorkspacePoint mouseLocation() const override { return {-1000, -1000}; }

    std::uint32_t buttons = 0;
};

// A Scene whose panes hold one window each, of an application of its own, its panel built.
// The tick's member check is driven by hand, a second after the last one.
class MembersTest : public SessionDesktopTest {
protected:
    MembersTest() { mouseState = mouse; }

    void makeScene(int members)
    {
        std::vector<QUuid> panes;
        for (int index = 0; index < members; ++index) {
            panes.push_back(QUuid::createUuid());
            windows.push_back(openWindow(QStringLiteral("com.example.app%1").arg(index),
                                         {50.0 + 20 * index, 60, 300, 250}));
        }
        controller = makeController(columns({100, 200, 1000, 600}, panes));
        controller->buildPanels();
        for (int index = 0; index < members; ++index)
            attach(*controller, panes[std::size_t(index)], windows[std::size_t(index)]);
        sim().desktop().resetCallCounts();
        capture.clear();
    }

    void check()
    {
        loop.runFor(1s);
        WorkspaceSessionTickFlow::watchMembers(*controller);
        loop.runUntilIdle();
    }

    int calls() { return sim().desktop().totalCallCount(); }
    int listReads()
    {
        return sim().desktop().callCount(QStringLiteral("CGWindowListCreateDescriptionFromArray"));
    }

    bool isMember(const DesktopWindow& window) const
    {
        return std::ranges::any_of(controller->members().attachments(),
                                   [&](const auto& entry) { return entry.second.id == window.id; });
    }

    const std::shared_ptr<HeldMouse> mouse = std::make_shared<HeldMouse>();
    std::vector<DesktopWindow> windows;
    std::shared_ptr<WorkspaceSessionController> controller;
};

class MemberCheckReads : public MembersTest, public ::testing::WithParamInterface<int> {};

// However many members, a check is one read of the window server's list and nothing else:
// no accessibility read, no process read.
TEST_P(MemberCheckReads, AreOneListReadWhateverTheMembers)
{
    makeScene(GetParam());

    check();
    EXPECT_EQ(listReads(), 1);
    EXPECT_EQ(calls(), 1);

    check();
    EXPECT_EQ(calls(), 2);
    EXPECT_EQ(controller->members().size(), std::size_t(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Members, MemberCheckReads, ::testing::Values(1, 3, 8),
                         [](const auto& info) { return std::to_string(info.param) + "Members"; });

// A held button may start a drag at any moment: no check reads anything until it is up.
TEST_F(MembersTest, NothingIsReadWhileAButtonIsHeld)
{
    makeScene(2);
    for (const std::uint32_t button :
         {platform::MouseState::leftButton, platform::MouseState::rightButton, platform::MouseState::otherButton}) {
        mouse->buttons = button;
        check();
        EXPECT_EQ(calls(), 0) << "button " << button;
        mouse->buttons = 0;
        check();
        EXPECT_EQ(calls(), 1) << "button " << button << " up";
        sim().desktop().resetCallCounts();
    }
}

// How a member window goes away.
struct VanishCase {
    const char* name;
    bool quit;  // its application quits; else the application closes it
};

void PrintTo(const VanishCase& c, std::ostream* os)
{
    *os << c.name;
}

class VanishedMember : public MembersTest, public ::testing::WithParamInterface<VanishCase> {
protected:
    // The Scene's middle window goes as the case says, and the next check frees its pane alone.
    const DesktopWindow& vanishMiddleAndCheck()
    {
        const DesktopWindow& vanished = windows[1];
        if (GetParam().quit)
            sim().desktop().terminateProcess(vanished.app.pid);
        else
            sim().desktop().closeWindow(vanished.number);
        check();
        EXPECT_FALSE(isMember(vanished));
        EXPECT_TRUE(isMember(windows[0]));
        EXPECT_TRUE(isMember(windows[2]));
        EXPECT_EQ(capture.texts(lcWorkspaceSession()).filter(QStringLiteral("member gone")).size(), 1);
        return vanished;
    }
};

// The list misses the window: it is read in full, found gone and its pane freed, while the
// others stay; the next check is one list read again.
TEST_P(VanishedMember, IsFoundByTheNextCheck)
{
    makeScene(3);
    const DesktopWindow& vanished = vanishMiddleAndCheck();
    QLabel* status = controller->surface()->status();
    EXPECT_FALSE(status->isHidden());
    EXPECT_TRUE(status->text().contains(vanished.app.name)) << status->text().toStdString();

    sim().desktop().resetCallCounts();
    check();
    EXPECT_EQ(calls(), 1);
    EXPECT_EQ(controller->members().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, VanishedMember,
                         ::testing::Values(VanishCase{"ClosedByItsApplication", false},
                                           VanishCase{"ItsApplicationQuit", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The session given the window server's change count: a check while nothing changed reads
// nothing, and a member closed or gone with its process is still found by the next check.
class CountedVanishedMember : public VanishedMember {
protected:
    CountedVanishedMember()
    {
        windowServerChanges = [changes = changes_] { return changes->count(); };
    }

    const std::shared_ptr<sim::SimDesktopChangeCount> changes_ =
        std::make_shared<sim::SimDesktopChangeCount>(sim().desktop().shared_from_this());
};

TEST_P(CountedVanishedMember, IsFoundByTheNextCheckAfterChecksThatReadNothing)
{
    makeScene(3);
    check();
    EXPECT_EQ(calls(), 1) << "the first check reads the list";
    sim().desktop().resetCallCounts();
    check();
    check();
    EXPECT_EQ(calls(), 0) << "nothing changed: nothing is read";

    vanishMiddleAndCheck();
}

INSTANTIATE_TEST_SUITE_P(Cases, CountedVanishedMember,
                         ::testing::Values(VanishCase{"ClosedByItsApplication", false},
                                           VanishCase{"ItsApplicationQuit", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// How a member window leaves its place in the pane, seen by the next check.
struct MoveCase {
    const char* name;
    WorkspaceRect (*moved)(const WorkspaceRect& placed);
    bool staysMember;  // fitted back into its pane; else its pane is freed
};

void PrintTo(const MoveCase& c, std::ostream* os)
{
    *os << c.name;
}

class MovedMember : public MembersTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MovedMember, LeavesItsPaneFreeWithWordsOrIsFittedBack)
{
    makeScene(3);
    controller->layout() = run(controller->applyLayout(controller->layout(), std::nullopt));
    const DesktopWindow& moved = windows[1];
    const QUuid pane = *controller->members().paneOf(moved.id);
    const WorkspaceRect placed = frameOf(moved);
    ASSERT_EQ(controller->members().actualBounds().at(pane), placed);
    check();
    ASSERT_EQ(controller->members().size(), 3u) << "windows where the pass put them stay";
    capture.clear();

    sim().desktop().setWindowBounds(moved.number, GetParam().moved(placed));
    check();
    QLabel* status = controller->surface()->status();
    const QStringList movedOut = capture.texts(lcWorkspaceSession()).filter(QStringLiteral("member moved out pane="));
    if (GetParam().staysMember) {
        EXPECT_TRUE(isMember(moved));
        EXPECT_EQ(frameOf(moved), *controller->accessibilityFrame(pane, controller->layout()))
            << "fitted back into its pane";
        EXPECT_TRUE(movedOut.isEmpty());
    } else {
        EXPECT_FALSE(isMember(moved));
        EXPECT_TRUE(controller->layout().root->paneIDs().size() == 3u) << "the pane stays, empty";
        EXPECT_FALSE(controller->members().actualBounds().contains(pane));
        EXPECT_EQ(frameOf(moved), GetParam().moved(placed)) << "left where it went";
        EXPECT_EQ(movedOut.size(), 1) << capture.texts(lcWorkspaceSession()).join('\n').toStdString();
        EXPECT_FALSE(status->isHidden());
        EXPECT_EQ(status->text(), QStringLiteral("%1 的窗口已被移出 Scene，仍在这个桌面上；空出的分区可放入其他窗口。")
                                      .arg(moved.app.name));
    }
    EXPECT_TRUE(isMember(windows[0]));
    EXPECT_TRUE(isMember(windows[2]));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MovedMember,
    ::testing::Values(
        // Another Scene's apply lays it into a tile of its own.
        MoveCase{"TakenIntoAnotherTile", [](const WorkspaceRect&) { return WorkspaceRect{60, 100, 700, 500}; }, false},
        MoveCase{"DraggedOutByItsTitleBar",
                 [](const WorkspaceRect& placed) { return placed.offsetBy(700, 40); }, false},
        MoveCase{"NudgedWithinItsPane", [](const WorkspaceRect& placed) { return placed.offsetBy(15, 10); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The session reads the window server's list while a button is held, as the program does.
class HeldMemberTest : public MembersTest {
protected:
    HeldMemberTest()
    {
        screenCapture = std::make_shared<sim::SimScreenCapture>(sim().sharedDesktop(), loop.executor(), loop.clock(),
                                                                std::make_shared<sim::SimFlatFramePainter>());
    }

    // The surface's own pixels, without what lies behind the panel.
    QImage layer() const
    {
        WorkspaceSurface& surface = *controller->surface();
        QImage image(surface.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        surface.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
};

// A window dragged out of its pane by its title bar: before the release, the pane no longer
// shows a hole where the window was; the release frees the pane at the next tick.
TEST_F(HeldMemberTest, AWindowDraggedOutOfItsPaneLeavesNoHoleBehindAndItsPaneFreeOnRelease)
{
    makeScene(2);
    controller->layout() = run(controller->applyLayout(controller->layout(), std::nullopt));
    controller->surface()->resize(static_cast<int>(controller->layout().frame.width()),
                                  static_cast<int>(controller->layout().frame.height()));
    controller->updateSurface();
    const WorkspaceRect placed = frameOf(windows[0]);
    // The window's middle, in the surface's points (the pane's middle both ways up).
    const QPoint middle(static_cast<int>(placed.midX() - controller->layout().frame.minX()),
                        controller->surface()->height() / 2);
    ASSERT_EQ(qAlpha(layer().pixel(middle)), 0) << "the window shows through its pane to begin with";

    mouse->buttons = 1;
    sim().desktop().setWindowBounds(windows[0].number, placed.offsetBy(900, 300));
    WorkspaceSessionTickFlow::followHeldMembers(*controller);
    EXPECT_EQ(qAlpha(layer().pixel(middle)), 255) << "a hole onto whatever lies behind the panel";
    EXPECT_TRUE(isMember(windows[0])) << "nothing is decided before the release";

    mouse->buttons = 0;
    WorkspaceSessionTickFlow::followHeldMembers(*controller);
    WorkspaceSessionTickFlow::watchMembers(*controller);
    loop.runUntilIdle();
    EXPECT_FALSE(isMember(windows[0])) << "looked at as soon as the button came up";
    EXPECT_TRUE(isMember(windows[1]));
}

} // namespace
} // namespace sorvan::test
