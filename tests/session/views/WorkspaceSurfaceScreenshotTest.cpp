#include "SessionTestSupport.h"

#include "model/WorkspaceNode.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSurface.h"

#include <QLabel>

namespace sorvan::test {
namespace {

class SurfaceScreenshotTest : public SessionTest, public ::testing::WithParamInterface<views::Appearance> {};

// Two panes, the left one holding a window (its frame drawn where the window server put it,
// 10 pt off the pane), the right one reserved for an application, and an error in the status.
TEST_P(SurfaceScreenshotTest, TwoPanesOneAttachedWithAnError)
{
    const QUuid left = QUuid::createUuid();
    const QUuid right = QUuid::createUuid();
    const auto controller = makeController(twoPanes(left, right));
    icons->colours[QStringLiteral("com.example.mail")] = QColor(40, 120, 220);
    icons->colours[QStringLiteral("com.example.notes")] = QColor(240, 190, 40);
    controller->attachments.insert_or_assign(
        left, window(QStringLiteral("com.example.mail"), QStringLiteral("Mail"), QStringLiteral("Inbox"), 1));
    controller->persistedMemberApplications[right] = {QStringLiteral("com.example.notes"), QStringLiteral("Notes")};
    controller->selected = right;
    controller->buildPanels();

    // The left pane's window area in window-server points (primary screen 1080 high).
    const WorkspaceRect panel = controller->layout.frame;
    const WorkspaceRect body{panel.minX() + 10, panel.minY() + 10, 484, 504};
    controller->actualBounds[left] = {body.minX() + 10, 1080 - body.maxY() + 10, body.width(), body.height()};
    controller->updateSurface();
    controller->setStatus(QStringLiteral("移动失败：窗口已关闭"), true);

    WorkspacePanel& shown = *controller->panel();
    show(shown, GetParam());
    controller->setStatus(QStringLiteral("移动失败：窗口已关闭"), true);
    const QImage image = screenshot(
        shown, GetParam() == views::Appearance::light ? QStringLiteral("two-panes-light") : QStringLiteral("two-panes-dark"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1000, 600));

    // Rendered with its transparency: the attached pane's window area is left clear for the
    // real window below, the empty pane is filled, and the window's frame, 10 pt right of
    // the pane's left edge and 10 pt below its header, is drawn there.
    QImage layer(shown.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    controller->surface()->render(&layer);
    EXPECT_EQ(layer.pixelColor(200, 300).alpha(), 0);
    EXPECT_GT(layer.pixelColor(800, 300).alpha(), 200);
    const int frameLeft = 20;
    const int frameTop = 58 + 28 + 10;
    int drawn = 0;
    for (int y = 150; y < 450; ++y)
        drawn += layer.pixelColor(frameLeft, y).alpha() > 100 ? 1 : 0;
    EXPECT_GT(drawn, 100) << "the dashed left edge of the window's frame";
    int topDrawn = 0;
    for (int x = 100; x < 400; ++x)
        topDrawn += layer.pixelColor(x, frameTop).alpha() > 100 ? 1 : 0;
    EXPECT_GT(topDrawn, 100) << "the dashed top edge of the window's frame";
}

INSTANTIATE_TEST_SUITE_P(Surface, SurfaceScreenshotTest,
                         ::testing::Values(views::Appearance::light, views::Appearance::dark),
                         [](const auto& info) {
                             return std::string(info.param == views::Appearance::light ? "Light" : "Dark");
                         });

} // namespace
} // namespace sorvan::test
