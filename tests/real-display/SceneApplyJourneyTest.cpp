// Applying a Scene from its card in the drawer, seen on the screen.
#include "RealDisplayTest.h"

namespace sorvan::test {
namespace {

class SceneApplyJourney : public RealDisplayTest {};

TEST_F(SceneApplyJourney, WritingAndBrowsingFromItsCardDrawsTextEditAndSafariInTheirTiles)
{
    ASSERT_NO_FATAL_FAILURE(startSorvan());
    const auto drawer = openDrawer();
    ASSERT_TRUE(drawer) << "the drawer did not open";
    // The Scenes tab in the sidebar, then the Scene's card, the only one.
    // Along the header and down the sidebar: over a Finder card the drawer would grow its
    // preview pane, and a click while it grows is not what this journey is about.
    x().glideTo(drawer->geometry.topLeft() + QPoint(37, 40));
    x().glideTo(drawer->geometry.topLeft() + QPoint(37, 226));
    x().click();
    const QPoint card = drawer->geometry.topLeft() + QPoint(191, 139);
    ASSERT_TRUE(sorvan().waitUntil([&] {
        return shareOf(x().capture(), QRect(card - QPoint(60, 30), QSize(120, 60)), QColor(0xba, 0xcb, 0xcf), 24) > 0.3;
    })) << "the Scene's card did not show";
    const qsizetype mark = sorvan().lineCount();
    x().glideTo(card);
    x().click();
    const QString applied =
        sorvan().waitForLine(QRegularExpression(QStringLiteral("WorkspaceApply: apply complete")), mark);
    ASSERT_FALSE(applied.isEmpty()) << "the Scene was not applied";
    EXPECT_TRUE(applied.contains(QStringLiteral("placed=2")) && applied.contains(QStringLiteral("failures=0")))
        << applied.toStdString();

    // The drawer closes from its status item, as a person closes it to look.
    x().glideTo(statusItem());
    x().click();
    ASSERT_TRUE(waitForWindowGone([](const NativeWindow& w) { return w.title == QStringLiteral("Sorvan") && w.geometry.height() > 300; }));

    // Two columns of the primary display's visible frame, below the menu bar: TextEdit on the
    // left, Safari on the right. Probed inside their edges (title bars, borders).
    const double scale = display().scale;
    const QPointF top = display().menuBar.bottomLeft() + QPointF(0, 1);
    const auto tile = [&](double left) {
        return QRectF(top + QPointF((left + 30) * scale, 40 * scale), QSizeF((756 - 60) * scale, 780 * scale)).toRect();
    };
    const QRect textEdit = tile(0);
    const QRect safari = tile(756);
    QImage seen;
    const bool drawn = waitForScreen(
        [&](const QImage& screen) {
            return shareOf(screen, textEdit, colourOf(QStringLiteral("com.apple.TextEdit"))) > 0.9
                   && shareOf(screen, safari, colourOf(QStringLiteral("com.apple.Safari"))) > 0.9;
        },
        &seen);
    EXPECT_TRUE(drawn) << "TextEdit's colour covers " << shareOf(seen, textEdit, colourOf(QStringLiteral("com.apple.TextEdit")))
                       << " of its tile, Safari's " << shareOf(seen, safari, colourOf(QStringLiteral("com.apple.Safari")));
    screenshot(QStringLiteral("applied"));
}

} // namespace
} // namespace sorvan::test
