// The live Scene minimised to the Dock and brought back, seen on the screen.
#include "LiveSceneTest.h"

#include "foundation/SorvanIdentity.h"

namespace sorvan::test {
namespace {

// What of Sorvan's own may be a native window over the viewer: the drawer and its menus
// (named after the program) and the application picker.
bool mayBeNative(const NativeWindow& window)
{
    return window.title == QStringLiteral("Sorvan") || window.title == QStringLiteral("Add Application Window")
           || window.title == QStringLiteral("Sorvan — simulated desktop");
}

class LiveSceneDockJourney : public LiveSceneTest {};

TEST_F(LiveSceneDockJourney, ASceneBackFromTheDockIsDrawnAtItsFramesAndMapsNoWindowOfItsOwn)
{
    const auto scene = startWithSafari();
    ASSERT_TRUE(scene);
    const QRectF panel = scene->panel;

    const QColor safariColour = colourOf(QStringLiteral("com.apple.Safari"));
    // The panel's header (white, a strip between its buttons and "Add App") and Safari's
    // window inside its pane, probed inside their edges.
    const auto drawnAt = [&](const QRectF& panelFrame, const QRectF& paneFrame, QImage* seen) {
        const QRect header = display().toScreen(QRectF(panelFrame.topLeft() + QPointF(120, 8), QSizeF(600, 24)));
        const QRect safari = display().toScreen(paneFrame.adjusted(40, 40, -40, -40));
        const bool drawn = waitForScreen(
            [&](const QImage& screen) {
                return shareOf(screen, header, Qt::white) > 0.8 && shareOf(screen, safari, safariColour) > 0.85;
            },
            seen);
        return drawn ? ::testing::AssertionSuccess()
                     : ::testing::AssertionFailure() << "the panel's header is white in " << shareOf(*seen, header, Qt::white)
                                                     << " of it, Safari's colour covers "
                                                     << shareOf(*seen, safari, safariColour) << " of its pane";
    };
    QImage seen;
    ASSERT_TRUE(drawnAt(panel, scene->pane, &seen)) << "before the minimise";

    // The panel's minimise button, the second of its window buttons.
    qsizetype mark = sorvan().lineCount();
    x().glideTo(onPanel(panel, {43, 20.5}));
    x().click();
    ASSERT_FALSE(sorvan().waitForLine(QRegularExpression(QStringLiteral("group minimized")), mark).isEmpty())
        << "the Scene was not minimised";

    // Its entry in the Dock strip, in Sorvan's colour, near the display's bottom.
    const QColor sorvanColour = colourOf(sorvanBundleIdentifier);
    const QRect lowerHalf(display().menuBar.left(), display().menuBar.top() + static_cast<int>(500 * display().scale),
                          display().menuBar.width(), static_cast<int>(480 * display().scale));
    QRect entry;
    ASSERT_TRUE(waitForScreen([&](const QImage& screen) {
        entry = boundsOf(screen, lowerHalf, sorvanColour);
        return entry.width() > 20;
    })) << "no Dock entry for the Scene";
    mark = sorvan().lineCount();
    x().glideTo(entry.center());
    x().click();
    const QString restored = sorvan().waitForLine(QRegularExpression(QStringLiteral("group restored remaining=0")), mark);
    ASSERT_FALSE(restored.isEmpty()) << "the Scene did not come back";
    const QString presentedLine =
        sorvan().waitForLine(QRegularExpression(QStringLiteral("presented frame=.*panes=com.apple.Safari")), mark);
    const auto panelAfter = presentedPanel(presentedLine);
    const auto paneAfter = presentedPane(presentedLine, QStringLiteral("com.apple.Safari"));
    ASSERT_TRUE(panelAfter && paneAfter) << presentedLine.toStdString();

    EXPECT_TRUE(drawnAt(*panelAfter, *paneAfter, &seen)) << "after the restore";
    for (const NativeWindow& window : sorvanWindows()) {
        EXPECT_TRUE(mayBeNative(window))
            << "a native window of Sorvan's is mapped: \"" << window.title.toStdString() << "\" "
            << window.geometry.width() << " x " << window.geometry.height() << " at (" << window.geometry.x() << ", "
            << window.geometry.y() << ")";
    }
    screenshot(QStringLiteral("restored"));
}

} // namespace
} // namespace sorvan::test
