#include "ProgramFixture.h"

#include "app/drawer/MenuBarDrawerPanel.h"
#include "app/drawer/MenuBarDrawerPanelController.h"
#include "app/root/AppDelegate.h"
#include "app/status/StatusItemController.h"
#include "model/WorkspaceLayoutNodeGeometry.h"
#include "overview/views/CategoryTab.h"
#include "overview/views/ScopePicker.h"
#include "overview/views/WindowOverviewCard.h"
#include "overview/views/WindowConsoleView.h"
#include "overview/views/WorkspaceOverviewCard.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/views/SimDesktopViewer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

class ProgramEndToEnd : public ProgramFixture {
protected:
    // A left click, press and release, at a point of the widget.
    static void click(QWidget& widget, QPointF at)
    {
        QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&widget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(&widget, &release);
    }

    // Clicks the status item where the viewer's menu bar shows it.
    void clickStatusItem()
    {
        sim::SimDesktopViewer& viewer = *program->viewer();
        const std::optional<WorkspaceRect> frame = viewer.statusItemFrame();
        ASSERT_TRUE(frame);
        const QPointF global =
            viewer.toQt({frame->origin.x + frame->size.width / 2, frame->origin.y + frame->size.height / 2});
        click(viewer, viewer.mapFromGlobal(global));
    }

    MenuBarDrawerPanel& drawer() const
    {
        return program->delegate()->statusItemController()->drawerPanelController().panel();
    }
    WindowConsoleView* console() const { return drawer().findChild<WindowConsoleView*>(); }

    // The titles of the window cards the drawer shows, sorted.
    QStringList windowCardTitles() const
    {
        QStringList titles;
        for (const WindowOverviewCard* card : drawer().findChildren<WindowOverviewCard*>()) {
            if (card->isVisibleTo(&drawer()))
                titles << card->content().title;
        }
        titles.sort();
        return titles;
    }
};

// Each member's window in its tile within 1 point: the Scene's layout over the visible frame
// of the primary display, which the default setup's Scene is bound to.
::testing::AssertionResult liesInItsTile(const sim::SimDesktopSetup& desktop, const OverviewWorkspaceCard& scene)
{
    const sim::SimDisplay& display = desktop.displays.front();
    const double primaryHeight = display.frame.size.height;
    const std::vector<WorkspaceTile> tiles =
        frames(*scene.layout->root, flipped(display.visibleFrame, primaryHeight), {});
    for (const WorkspaceMemberDefinition& member : scene.members) {
        const auto tile = std::find_if(tiles.begin(), tiles.end(),
                                       [&](const WorkspaceTile& t) { return t.id == member.layoutLeafID; });
        if (tile == tiles.end())
            return ::testing::AssertionFailure() << "no tile for " << member.applicationBundleIdentifier.toStdString();
        const auto process = std::find_if(desktop.processes.begin(), desktop.processes.end(), [&](const auto& p) {
            return p.bundleIdentifier == member.applicationBundleIdentifier;
        });
        if (process == desktop.processes.end())
            return ::testing::AssertionFailure() << member.applicationBundleIdentifier.toStdString() << " not running";
        const auto window = std::find_if(desktop.windows.begin(), desktop.windows.end(),
                                         [&](const sim::SimWindow& w) { return w.ownerPID == process->pid; });
        if (window == desktop.windows.end())
            return ::testing::AssertionFailure() << "no window of " << member.applicationBundleIdentifier.toStdString();
        const WorkspaceRect& a = window->bounds;
        const WorkspaceRect b = flipped(tile->frame, primaryHeight);
        if (std::abs(a.origin.x - b.origin.x) > 1 || std::abs(a.origin.y - b.origin.y) > 1
            || std::abs(a.size.width - b.size.width) > 1 || std::abs(a.size.height - b.size.height) > 1)
            return ::testing::AssertionFailure()
                << member.applicationBundleIdentifier.toStdString() << " at (" << a.origin.x << ", " << a.origin.y
                << ", " << a.size.width << ", " << a.size.height << "), its tile (" << b.origin.x << ", "
                << b.origin.y << ", " << b.size.width << ", " << b.size.height << ")";
    }
    return ::testing::AssertionSuccess();
}

// What a person does to apply the default setup's Scene: the status item in the viewer's menu
// bar, the Scenes tab, the Scene's card.
TEST_F(ProgramEndToEnd, ApplyingTheSceneFromItsCardPutsEachWindowInItsTile)
{
    start(defaultSetup());
    program->viewer()->resize(1200, 700);
    loop.runFor(100ms);
    screenshot(*program->viewer(), QStringLiteral("viewer-before"));

    clickStatusItem();
    loop.runUntilIdle();
    ASSERT_TRUE(drawer().isVisible());
    ASSERT_NE(console(), nullptr);
    CategoryTab* scenes = console()->tab(OverviewCategory::workspace);
    ASSERT_NE(scenes, nullptr);
    click(*scenes, QRectF(scenes->rect()).center());
    loop.runUntilIdle();
    EXPECT_TRUE(scenes->isSelected());

    const QList<WorkspaceOverviewCard*> cards = drawer().findChildren<WorkspaceOverviewCard*>();
    ASSERT_EQ(cards.size(), 1);
    WorkspaceOverviewCard& card = *cards.front();
    EXPECT_EQ(card.card().name, QStringLiteral("写作与浏览"));
    EXPECT_FALSE(WorkspaceOverviewCard::isApplied(card.card().runtimeStatus));
    screenshot(drawer(), QStringLiteral("drawer-before"));

    click(*card.face(), QRectF(card.face()->rect()).center());
    loop.runUntilIdle();

    EXPECT_TRUE(liesInItsTile(program->desktop()->snapshot(), card.card()));
    EXPECT_TRUE(WorkspaceOverviewCard::isApplied(card.card().runtimeStatus)) << "the card shows the applied dot";
    screenshot(*program->viewer(), QStringLiteral("viewer-after"));
    screenshot(drawer(), QStringLiteral("drawer-after"));
}

// Terminal's window is on the primary display's second Space, which is not on show: the
// App tab lists it only under the scope of all windows.
TEST_F(ProgramEndToEnd, TheCurrentScopeLeavesOutAWindowOnASpaceNotOnShow)
{
    start(defaultSetup());
    clickStatusItem();
    loop.runUntilIdle();
    ASSERT_TRUE(drawer().isVisible());
    ASSERT_NE(console(), nullptr);
    CategoryTab* applications = console()->tab(OverviewCategory::application);
    ASSERT_NE(applications, nullptr);
    click(*applications, QRectF(applications->rect()).center());
    loop.runUntilIdle();
    ASSERT_EQ(console()->scopePicker()->scope(), OverviewWindowScope::current);

    EXPECT_EQ(windowCardTitles(), (QStringList{QStringLiteral("未命名"), QStringLiteral("起始页")}));

    console()->scopePicker()->segment(OverviewWindowScope::all)->click();
    loop.runUntilIdle();
    EXPECT_EQ(windowCardTitles(),
              (QStringList{QStringLiteral("zsh"), QStringLiteral("未命名"), QStringLiteral("起始页")}));
}

} // namespace
} // namespace sorvan::test
