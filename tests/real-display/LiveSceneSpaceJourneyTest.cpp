// The live Scene's panel on its own desktop while the person looks at another, seen on the screen.
#include "LiveSceneTest.h"

namespace sorvan::test {
namespace {

// The default setup's primary display is 1512 × 982 points; its Space strip, two tabs of 26 ×
// 18 pixels 4 apart, sits centred 8 pixels above the display's bottom edge.
QPoint spaceTab(const DrawnDisplay& display, int number)
{
    const QPoint bottomMiddle = display.toScreen(QPointF(SorvanOnDisplay::primaryDisplayWidth / 2, 982)).toPoint();
    return bottomMiddle + QPoint(-15 + 30 * (number - 1), -21);
}

class LiveSceneSpaceJourney : public LiveSceneTest {};

// Safari in the Scene on Desktop 1; a click on Space "2" shows Desktop 2, where Terminal's
// window lies: the panel stays on Desktop 1, so neither its header nor its panes are drawn over
// Desktop 2. Back on Desktop 1, the panel is there again with Safari in its pane.
TEST_F(LiveSceneSpaceJourney, TheScenePanelIsDrawnOnlyOnTheDesktopItWasShownOn)
{
    const auto scene = startWithSafari();
    ASSERT_TRUE(scene);
    // The panel's header, white between its buttons and "Add App"; Safari's window in its pane;
    // Terminal's window on Desktop 2, at (200, 120, 720, 460).
    const QRect header = display().toScreen(QRectF(scene->panel.topLeft() + QPointF(120, 8), QSizeF(600, 24)));
    const QRect safari = display().toScreen(scene->pane.adjusted(40, 40, -40, -40));
    const QRect terminal = display().toScreen(QRectF(220, 160, 680, 400));
    const QColor safariColour = colourOf(QStringLiteral("com.apple.Safari"));
    const QColor terminalColour = colourOf(QStringLiteral("com.apple.Terminal"));
    QImage seen;
    ASSERT_TRUE(waitForScreen(
        [&](const QImage& screen) {
            return shareOf(screen, header, Qt::white) > 0.8 && shareOf(screen, safari, safariColour) > 0.85;
        },
        &seen))
        << "the panel is not drawn on Desktop 1 to begin with";

    x().glideTo(spaceTab(display(), 2));
    x().click();
    // Desktop 2 is on show once Terminal's window is drawn where nothing of Desktop 1 covers it.
    ASSERT_TRUE(waitForScreen([&](const QImage& screen) { return shareOf(screen, terminal, terminalColour) > 0.3; },
                              &seen))
        << "Desktop 2 did not show: Terminal covers " << shareOf(seen, terminal, terminalColour) << " of its window";
    seen = x().capture();
    EXPECT_LT(shareOf(seen, header, Qt::white), 0.05) << "the panel's header is drawn on Desktop 2";
    EXPECT_LT(shareOf(seen, safari, safariColour), 0.05) << "Safari's pane is drawn on Desktop 2";
    // Where no window of Desktop 2 lies, the Scene leaves nothing of its own: Terminal's window
    // shows whole, not through the panel's panes.
    EXPECT_GT(shareOf(seen, terminal, terminalColour), 0.9) << "the panel lies over Terminal's window";
    screenshot(QStringLiteral("desktop-2"));

    x().glideTo(spaceTab(display(), 1));
    x().click();
    EXPECT_TRUE(waitForScreen(
        [&](const QImage& screen) {
            return shareOf(screen, header, Qt::white) > 0.8 && shareOf(screen, safari, safariColour) > 0.85;
        },
        &seen))
        << "back on Desktop 1, the header is white in " << shareOf(seen, header, Qt::white)
        << " of it, Safari's colour covers " << shareOf(seen, safari, safariColour) << " of its pane";
}

} // namespace
} // namespace sorvan::test
