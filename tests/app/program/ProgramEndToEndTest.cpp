#include "ProgramFixture.h"

#include "app/drawer/MenuBarDrawerPanel.h"
#include "app/drawer/MenuBarDrawerPanelController.h"
#include "app/root/AppDelegate.h"
#include "app/status/StatusItemController.h"
#include "overview/views/CategoryTab.h"
#include "overview/views/WindowConsoleView.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/views/SimDesktopViewer.h"

#include <QApplication>
#include <QMouseEvent>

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
};

TEST_F(ProgramEndToEnd, OpeningTheDrawerFromTheMenuBarAndItsScenesTab)
{
    start(defaultSetup());
    program->viewer()->resize(1200, 700);
    loop.runFor(100ms);
    screenshot(*program->viewer(), QStringLiteral("viewer-before"));

    clickStatusItem();
    loop.runFor(2s);
    ASSERT_TRUE(drawer().isVisible());
    ASSERT_NE(console(), nullptr);
    CategoryTab* scenes = console()->tab(OverviewCategory::workspace);
    ASSERT_NE(scenes, nullptr);
    click(*scenes, QRectF(scenes->rect()).center());
    loop.runFor(2s);
    EXPECT_TRUE(scenes->isSelected());
    screenshot(drawer(), QStringLiteral("drawer-before"));
}

} // namespace
} // namespace sorvan::test
