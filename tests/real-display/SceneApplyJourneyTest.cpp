// Applying a Scene from its card in the drawer, seen on the screen.
#include "RealDisplayTest.h"
#include "WindowKind.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace sorvan::test {
namespace {

using SceneApplyJourney = RealDisplayTest;

TEST_F(SceneApplyJourney, WritingAndBrowsingFromItsCardDrawsTextEditAndSafariInTheirTiles)
{
    ASSERT_NO_FATAL_FAILURE(startSorvan());
    const qsizetype mark = sorvan().lineCount();
    ASSERT_TRUE(clickTheScenesCard()) << "the Scene's card did not show";
    const QString applied =
        sorvan().waitForLine(QRegularExpression(QStringLiteral("WorkspaceApply: apply complete")), mark);
    ASSERT_FALSE(applied.isEmpty()) << "the Scene was not applied";
    EXPECT_TRUE(applied.contains(QStringLiteral("placed=2")) && applied.contains(QStringLiteral("failures=0")))
        << applied.toStdString();

    // The drawer closes from its status item, as a person closes it to look.
    x().glideTo(statusItem());
    x().click();
    ASSERT_TRUE(waitForWindowGone(WindowKind::isDrawer));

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

// Notes never answers its launch: the apply's panes stay over the display while it waits, and
// Escape pressed on the desktop stops it; the panes go with it.
TEST_F(SceneApplyJourney, EscapeOnTheDesktopStopsAnApplyWaitingForAnApplicationThatNeverAnswers)
{
    const QTemporaryDir folder;
    qsizetype mark = 0;
    ASSERT_NO_FATAL_FAILURE(startAnApplyWaitingForNotes(folder, &mark));
    ASSERT_FALSE(sorvan()
                     .waitForLine(QRegularExpression(QStringLiteral("WorkspaceApply: prepare app=com.apple.Safari")), mark)
                     .isEmpty())
        << "the apply did not start";
    ASSERT_TRUE(sorvanWindow(titled(QStringLiteral("Notes")))) << "no pane over Notes' tile";

    // The drawer away from its status item, then a click on an empty stretch of the desktop
    // and Escape there, as a person does.
    x().glideTo(statusItem());
    x().click();
    ASSERT_TRUE(waitForWindowGone(WindowKind::isDrawer));
    x().glideTo(display().toScreen(QPointF(1400, 900)).toPoint());
    x().click();
    x().key("Escape");

    EXPECT_FALSE(
        sorvan().waitForLine(QRegularExpression(QStringLiteral("WorkspaceApply: apply cancelled")), mark).isEmpty())
        << "Escape did not stop the apply";
    EXPECT_TRUE(waitForWindowGone(titled(QStringLiteral("Notes")))) << "Notes' pane stayed";
    EXPECT_TRUE(waitForWindowGone(titled(QStringLiteral("Safari")))) << "Safari's pane stayed";
    screenshot(QStringLiteral("apply-stopped"));
}

// Started from the card, an apply waiting for Notes: the panes cover the display, the drawer
// with them, and the keyboard is still the drawer's. Escape stops the apply at once.
TEST_F(SceneApplyJourney, EscapeStraightAfterTheCardsClickStopsTheApply)
{
    const QTemporaryDir folder;
    qsizetype mark = 0;
    ASSERT_NO_FATAL_FAILURE(startAnApplyWaitingForNotes(folder, &mark));
    ASSERT_TRUE(waitForSettledWindow(titled(QStringLiteral("Notes")))) << "no pane over Notes' tile";
    x().key("Escape");

    EXPECT_FALSE(
        sorvan().waitForLine(QRegularExpression(QStringLiteral("WorkspaceApply: apply cancelled")), mark).isEmpty())
        << "Escape did not stop the apply";
    EXPECT_TRUE(waitForWindowGone(titled(QStringLiteral("Notes")))) << "Notes' pane stayed";
    screenshot(QStringLiteral("apply-stopped"));
}

// The drawer the person opened stays in view over the panes of the apply it started, and
// the status item's clicks put it away and bring it back over them, one click each: its busy
// card's ✕ stops the apply.
TEST_F(SceneApplyJourney, DuringAnApplyTheDrawerIsInViewAndOneStatusItemClickTogglesIt)
{
    const QTemporaryDir folder;
    qsizetype mark = 0;
    ASSERT_NO_FATAL_FAILURE(startAnApplyWaitingForNotes(folder, &mark));
    ASSERT_TRUE(waitForSettledWindow(titled(QStringLiteral("Notes")))) << "no pane over Notes' tile";
    const auto drawer = sorvanWindow(WindowKind::isDrawer);
    ASSERT_TRUE(drawer) << "the drawer went";
    // Covered, the drawer's place shows the panes' grey, as Safari's pane does beside it; in
    // view while the apply still waits.
    const QPoint besideTheDrawer = display().toScreen(QPointF(850, 600)).toPoint();
    const auto inView = [&] {
        bool shown = false;
        waitForScreen([&](const QImage& screen) {
            if (!sorvanWindow(titled(QStringLiteral("Notes"))))
                return true;
            shown = shareOf(screen, drawer->geometry, screen.pixelColor(besideTheDrawer), 4) < 0.2;
            return shown;
        });
        return shown;
    };
    x().glideTo(display().toScreen(QPointF(700, 900)).toPoint());
    EXPECT_TRUE(inView()) << "the panes cover the drawer";
    screenshot(QStringLiteral("drawer-over-panes"));

    x().glideTo(statusItem());
    x().click();
    ASSERT_TRUE(waitForWindowGone(WindowKind::isDrawer)) << "one click did not put the drawer away";
    x().click();
    ASSERT_TRUE(waitForSettledWindow(WindowKind::isDrawer)) << "one click did not bring the drawer back";
    EXPECT_TRUE(inView()) << "the drawer came back under the panes";

    // The busy card's ✕, at its bottom left: the other end of the row from its edit and delete
    // buttons.
    x().glideTo(drawer->geometry.topLeft() + QPoint(116, 239));
    x().click();
    EXPECT_FALSE(
        sorvan().waitForLine(QRegularExpression(QStringLiteral("WorkspaceApply: apply cancelled")), mark).isEmpty())
        << "the card's ✕ did not stop the apply";
}

} // namespace
} // namespace sorvan::test
