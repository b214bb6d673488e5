// What the viewer's first size on a 1920 x 1200 screen makes of Sorvan's own panel: its texts
// and buttons at a size a person can read and hit.
#include "LiveSceneTest.h"

namespace sorvan::test {
namespace {

class ViewerFirstSize : public LiveSceneTest {};

TEST_F(ViewerFirstSize, KeepsTheLiveScenePanelsTextAndButtonsReadable)
{
    const auto scene = startWithSafari();
    ASSERT_TRUE(scene);
    const QImage screen = screenshot(QStringLiteral("first-size"));

    // The pane's header ("Safari · Start Page") runs above its window, after its icon: from
    // the top of its tallest letter to the bottom of its lowest.
    const QRect headerText =
        display().toScreen(QRectF(scene->pane.topLeft() + QPointF(36, -26), QSizeF(160, 23)));
    EXPECT_GE(inkHeight(screen, headerText, Qt::white), 9) << "the pane header's text";

    // The window buttons at the panel's top left: the close button, red.
    const QRect buttons = display().toScreen(QRectF(scene->panel.topLeft(), QSizeF(80, 40)));
    const QRect close = boundsOf(screen, buttons, QColor(0xff, 0x5f, 0x57), 24);
    EXPECT_GE(close.width(), 12) << "the close button's width";
    EXPECT_GE(close.height(), 12) << "the close button's height";
}

} // namespace
} // namespace sorvan::test
