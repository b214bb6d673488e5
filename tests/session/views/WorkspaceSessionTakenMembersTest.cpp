// Member windows that another Scene's apply takes, one look of the member check apart or in
// one: what the status line says and where the panel goes.
#include "SessionDesktopSupport.h"

#include "localisation/Localization.h"
#include "localisation/SeparatedList.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/views/SimDesktopViewer.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSessionTickFlow.h"

#include <algorithm>
#include <chrono>
#include <ostream>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

// Two windows side by side in a Scene whose panels are windows of Sorvan's process on the
// simulated desktop, the panel above the other windows.
class TakenMembersTest : public SessionDesktopTest {
protected:
    TakenMembersTest()
    {
        const sim::SimProcess sorvan = sim().launchApp(QStringLiteral("com.sorvan.app"));
        viewer = std::make_shared<sim::SimDesktopViewer>(sim().sharedDesktop(), loop.executor(), loop.clock());
        viewer->setOwnProcessIdentifier(sorvan.pid);
        ownPanels = viewer;
        controller = makeSideBySideSession(left, notes, right, mail);
        controller->panel()->setLevel(1);
        controller->panel()->orderFront();
    }

    // Another Scene's apply puts the window into a tile of its own and raises it.
    void take(const DesktopWindow& window, const WorkspaceRect& tile)
    {
        sim().desktop().setWindowBounds(window.number, tile);
        sim().desktop().orderWindowFront(window.number);
        sim().desktop().setFrontmostApplication(window.app.pid);
    }

    // The member check, a second after the last one.
    void check()
    {
        loop.runFor(1s);
        WorkspaceSessionTickFlow::watchMembers(*controller);
        loop.runUntilIdle();
    }

    // How many windows lie in front of the window, on the desktop's stacking.
    std::ptrdiff_t depth(std::uint32_t number)
    {
        const auto windows = sim().desktop().snapshot().windows;
        return std::ranges::find(windows, number, &sim::SimWindow::number) - windows.begin();
    }

    static QString names(const QStringList& applications)
    {
        return L10n::separatedList(applications, Localization::shared().resolved());
    }

    const QUuid left = QUuid::createUuid();
    const QUuid right = QUuid::createUuid();
    const DesktopWindow notes = openWindow(QStringLiteral("com.example.notes"), {50, 60, 700, 560});
    const DesktopWindow mail = openWindow(QStringLiteral("com.example.mail"), {400, 80, 420, 300});
    std::shared_ptr<sim::SimDesktopViewer> viewer;
    std::shared_ptr<WorkspaceSessionController> controller;
};

struct TakeCase {
    const char* name;
    bool oneLookApart;
};

void PrintTo(const TakeCase& c, std::ostream* os)
{
    *os << c.name;
}

class BothMembersTaken : public TakenMembersTest, public ::testing::WithParamInterface<TakeCase> {};

TEST_P(BothMembersTaken, OneLineNamesEveryWindowAndThePanelGoesBehindThem)
{
    take(notes, {0, 25, 720, 875});
    if (GetParam().oneLookApart)
        check();
    take(mail, {720, 25, 720, 875});
    check();

    EXPECT_TRUE(controller->members().empty());
    EXPECT_EQ(controller->panels().status(),
              QStringLiteral("%1 的 2 个窗口已被移出 Scene，仍在这个桌面上；空出的分区可放入其他窗口。")
                  .arg(names({notes.app.name, mail.app.name})));
    const std::uint32_t panel = controller->panel()->windowNumber();
    EXPECT_GT(depth(panel), depth(notes.number)) << "the panel lies over the window the other Scene took";
    EXPECT_GT(depth(panel), depth(mail.number)) << "the panel lies over the window the other Scene took";
}

INSTANTIATE_TEST_SUITE_P(Cases, BothMembersTaken,
                         ::testing::Values(TakeCase{"InOneLook", false}, TakeCase{"OneLookApart", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Once the line has told of something else, the next window that leaves starts a new account.
TEST_F(TakenMembersTest, AWindowThatLeavesAfterAnotherMessageIsToldOfAlone)
{
    take(notes, {0, 25, 720, 875});
    check();
    controller->setStatus(QStringLiteral("其他消息"), false);
    take(mail, {720, 25, 720, 875});
    check();

    EXPECT_EQ(controller->panels().status(),
              QStringLiteral("%1 的窗口已被移出 Scene，仍在这个桌面上；空出的分区可放入其他窗口。").arg(mail.app.name));
}

} // namespace
} // namespace sorvan::test
