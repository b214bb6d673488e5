// The drawer as a person uses it on an X server: its "···" menu, Settings, and clicks that
// come without the pointer gliding there first.
#include "RealDisplayTest.h"
#include "WindowKind.h"

#include "foundation/QuitBounds.h"

#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

// The "···" button, from the drawer's top-right corner (the drawer is drawn in its natural
// size at any scale of the desktop).
QPoint moreButton(const NativeWindow& drawer)
{
    return drawer.geometry.topRight() + QPoint(-32, 31);
}

class DrawerJourney : public RealDisplayTest {
protected:
    // The drawer at rest, past the last frame of its slide: only then does a Finder card
    // under the pointer grow its preview pane.
    std::optional<NativeWindow> openDrawerAtRest()
    {
        const auto drawer = openDrawer();
        if (!drawer)
            return std::nullopt;
        return waitForSettledWindow([&](const NativeWindow& window) { return window.id == drawer->id; });
    }
};

TEST_F(DrawerJourney, SettingsFromTheMoreMenuOpensBesideTheDrawerAndEscapeClosesIt)
{
    ASSERT_NO_FATAL_FAILURE(startSorvan());
    const auto drawer = openDrawer();
    ASSERT_TRUE(drawer) << "the drawer did not open";

    const QPoint more = moreButton(*drawer);
    const QImage beforeMenu = screenshot(QStringLiteral("drawer"));
    x().glideTo(more);
    x().click();
    const auto menu = waitForSettledWindow(WindowKind::isMenu);
    ASSERT_TRUE(menu) << "the menu did not open";
    // Under the button, opening leftwards from its right edge, and drawn there: over the
    // drawer, within the viewer's window.
    EXPECT_GE(menu->geometry.top(), more.y());
    EXPECT_LE(menu->geometry.top(), more.y() + 40);
    EXPECT_LE(std::abs(menu->geometry.right() - more.x()), 40);
    EXPECT_LE(menu->geometry.right(), drawer->geometry.right());
    const auto viewer = sorvanWindow(titled(QStringLiteral("Sorvan — simulated desktop")));
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->geometry.contains(menu->geometry))
        << "the menu spans " << menu->geometry.left() << " to " << menu->geometry.right() << ", the viewer "
        << viewer->geometry.left() << " to " << viewer->geometry.right();
    QImage withMenu;
    EXPECT_TRUE(waitForScreen(
        [&](const QImage& screen) { return differingShare(beforeMenu, screen, menu->geometry) > 0.3; }, &withMenu))
        << "the menu's window is mapped but not drawn";

    // Settings is the menu's first item.
    x().glideTo(menu->geometry.topLeft() + QPoint(40, 11));
    x().click();
    const auto settings = waitForSettledWindow(titled(QStringLiteral("Sorvan Settings")));
    ASSERT_TRUE(settings) << "Settings did not open";
    EXPECT_TRUE(waitForWindowGone(WindowKind::isMenu)) << "the menu stayed";
    EXPECT_TRUE(waitForScreen(
        [&](const QImage& screen) { return differingShare(withMenu, screen, menu->geometry) > 0.3; }))
        << "the menu is still drawn";
    // Over the drawn desktop, below its menu bar, as the simulated desktop places a window.
    const QRect desktop(display().menuBar.bottomLeft() + QPoint(0, 1),
                        QSize(display().menuBar.width(), static_cast<int>(950 * display().scale)));
    EXPECT_TRUE(desktop.contains(settings->geometry))
        << "Settings at (" << settings->geometry.x() << ", " << settings->geometry.y() << ") "
        << settings->geometry.width() << " x " << settings->geometry.height() << ", the drawn desktop at ("
        << desktop.x() << ", " << desktop.y() << ") " << desktop.width() << " x " << desktop.height();
    QImage withSettings;
    EXPECT_TRUE(waitForScreen(
        [&](const QImage& screen) { return differingShare(withMenu, screen, settings->geometry) > 0.3; },
        &withSettings))
        << "Settings' window is mapped but not drawn";
    // Beside the drawer, which stays open and above ordinary windows: all of Settings is in
    // view, up to its right edge, where its ground shows as it does at its left.
    const auto drawerNow = sorvanWindow([&](const NativeWindow& window) { return window.id == drawer->id; });
    ASSERT_TRUE(drawerNow) << "the drawer closed";
    EXPECT_FALSE(settings->geometry.intersects(drawerNow->geometry))
        << "Settings spans x " << settings->geometry.left() << " to " << settings->geometry.right()
        << ", the drawer starts at " << drawerNow->geometry.left();
    const QRect& frame = settings->geometry;
    const QColor ground = withSettings.pixelColor(frame.left() + 4, frame.center().y());
    // Up to the line that frames it, a pixel wide.
    const QRect rightEdge(frame.right() - 6, frame.top() + 8, 6, frame.height() - 16);
    EXPECT_TRUE(waitForScreen([&](const QImage& screen) { return shareOf(screen, rightEdge, ground) > 0.95; }))
        << "Settings' right edge is hidden";
    screenshot(QStringLiteral("settings"));

    x().key("Escape");
    EXPECT_TRUE(waitForWindowGone(titled(QStringLiteral("Sorvan Settings")))) << "Escape did not close Settings";
    EXPECT_TRUE(waitForScreen(
        [&](const QImage& screen) { return differingShare(withSettings, screen, settings->geometry) > 0.3; }))
        << "Settings is still drawn";
}

// The drawer's window is mapped where the drawer comes to rest and stays there while the
// drawer slides in, so a click on "···" the moment the drawer shows reaches it.
TEST_F(DrawerJourney, TheDrawerIsMappedWhereItRestsAndTakesAClickAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(startSorvan());
    const std::optional<NativeWindow> drawer = drawerWindow();
    ASSERT_TRUE(drawer) << "no drawer window";
    x().watchGeometry(drawer->id);
    x().geometryChanges(drawer->id);
    const qsizetype mark = sorvan().lineCount();
    x().glideTo(statusItem());
    x().click();
    ASSERT_FALSE(sorvan().waitForLine(QRegularExpression(QStringLiteral("Drawer shown")), mark).isEmpty());
    std::optional<NativeWindow> shown;
    ASSERT_TRUE(sorvan().waitUntil([&] {
        shown = sorvanWindow([&](const NativeWindow& window) { return window.id == drawer->id; });
        return shown.has_value();
    })) << "the drawer's window was not mapped";
    screenshot(QStringLiteral("sliding-in"));

    x().moveTo(moreButton(*shown));
    x().click();
    EXPECT_TRUE(waitForSettledWindow(WindowKind::isMenu)) << "the click at once on \"···\" did not open its menu";
    ASSERT_FALSE(sorvan().waitForLine(QRegularExpression(QStringLiteral("Drawer opened")), mark).isEmpty());
    const auto rest = sorvanWindow([&](const NativeWindow& window) { return window.id == drawer->id; });
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->geometry, shown->geometry);
    for (const QRect& placed : x().geometryChanges(drawer->id)) {
        EXPECT_EQ(placed, rest->geometry) << "placed at (" << placed.x() << ", " << placed.y() << ") "
                                          << placed.width() << " x " << placed.height() << " before it rested";
    }
}

// Every day: the drawer opened to look, then put away by a click on the desktop beside it.
// Its window goes, and the desktop under it is drawn again as it was.
TEST_F(DrawerJourney, AClickOnTheDesktopBesideItPutsTheDrawerAway)
{
    ASSERT_NO_FATAL_FAILURE(startSorvan());
    const QImage before = screenshot(QStringLiteral("before"));
    const auto drawer = openDrawer();
    ASSERT_TRUE(drawer) << "the drawer did not open";
    ASSERT_GT(differingShare(before, x().capture(), drawer->geometry), 0.5) << "the drawer is not drawn";

    // The wallpaper at the display's bottom left, clear of every window.
    const qsizetype mark = sorvan().lineCount();
    x().glideTo(display().toScreen(QPointF(100, 900)).toPoint());
    x().click();
    EXPECT_FALSE(sorvan().waitForLine(QRegularExpression(QStringLiteral("Drawer dismissed after outside click")), mark)
                     .isEmpty());
    EXPECT_TRUE(waitForWindowGone([&](const NativeWindow& window) { return window.id == drawer->id; }))
        << "the drawer's window stayed";
    QImage after;
    EXPECT_TRUE(waitForScreen(
        [&](const QImage& screen) { return differingShare(before, screen, drawer->geometry) < 0.01; }, &after))
        << "where the drawer was, " << differingShare(before, after, drawer->geometry) << " of it differs from before";
}

// Its console's reader goes away (standard error piped to `head -c 3000`) while every line is
// bound for it (--verbose): the program goes on, the status item puts its drawer away and opens
// it again, and one SIGTERM ends it as Quit does. Only the log's file says what it did.
TEST_F(DrawerJourney, AConsoleWhoseReaderWentEndsNothing)
{
    ASSERT_NO_FATAL_FAILURE(startSorvan());
    ASSERT_TRUE(openDrawer()) << "the drawer did not open";
    sorvan().closeTheConsole();
    // Seen on the screen alone: the program's words no longer reach the test.
    x().glideTo(statusItem());
    x().click();
    ASSERT_TRUE(waitForWindowGone(WindowKind::isDrawer)) << "the status item did not put the drawer away";
    x().click();
    ASSERT_TRUE(waitForSettledWindow(WindowKind::isDrawer)) << "the status item did not open the drawer again";
    EXPECT_TRUE(sorvan().waitForLineInTheLogFile(QRegularExpression(QStringLiteral("Drawer")))) << "nothing logged";
    const std::optional<int> status = sorvan().endWith(SIGTERM, quitBounds::total + 3s);
    ASSERT_TRUE(status) << "still running past the quit's bound";
    EXPECT_EQ(*status, 0) << "ended by a signal, not by the quit";
}

// The pointer over the preview pane, where clicks pass through the drawer's window to what
// lies below: the drawer keeps the keyboard, and Escape puts it away.
TEST_F(DrawerJourney, EscapeWithThePointerOverThePreviewPanePutsTheDrawerAway)
{
    ASSERT_NO_FATAL_FAILURE(startSorvan());
    const auto drawer = openDrawerAtRest();
    ASSERT_TRUE(drawer) << "the drawer did not open";
    ASSERT_TRUE(waitForDocumentsCard(*drawer)) << "the Documents card did not show";
    const qsizetype mark = sorvan().lineCount();
    // The "Documents" card; its pane comes to rest beside the drawer's top left.
    x().glideTo(drawer->geometry.topLeft() + documentsCard);
    ASSERT_FALSE(sorvan().waitForLine(QRegularExpression(QStringLiteral("Preview morph completed visible=true")), mark)
                     .isEmpty())
        << "the preview pane did not show";
    x().moveTo(drawer->geometry.topLeft() + QPoint(-200, 150));
    // The pane shrinks away once the pointer has left the card; until then its part of the
    // window lets clicks through. Escape comes the moment the clicks pass, as a person's may,
    // while the drawer is still changing over.
    ASSERT_TRUE(sorvan().waitUntil([&] { return !x().takesClicks(drawer->id); }))
        << "the drawer still takes the clicks where its preview pane was";
    x().key("Escape");
    EXPECT_TRUE(waitForWindowGone([&](const NativeWindow& window) { return window.id == drawer->id; }))
        << "Escape did not put the drawer away";
}

// Resting on a Finder card shows that window's preview beside the drawer. The X server of
// the tier runs no compositing manager: the drawer is drawn opaque and cut to what it draws,
// so neither its corners nor the room under the preview pane are black.
TEST_F(DrawerJourney, TheHoverPreviewShowsTheWindowAndNothingBesideItIsBlack)
{
    ASSERT_NO_FATAL_FAILURE(startSorvan());
    const auto drawer = openDrawerAtRest();
    ASSERT_TRUE(drawer) << "the drawer did not open";
    // Onto the card once it is drawn: what a card that comes under a resting pointer does is
    // the grid's to show, not this journey's.
    ASSERT_TRUE(waitForDocumentsCard(*drawer)) << "the Documents card did not show";
    const qsizetype mark = sorvan().lineCount();
    x().glideTo(drawer->geometry.topLeft() + documentsCard);
    ASSERT_FALSE(sorvan().waitForLine(QRegularExpression(QStringLiteral("Preview morph completed visible=true")), mark)
                     .isEmpty())
        << "the preview pane did not show";
    const auto widened = sorvanWindow([&](const NativeWindow& window) { return window.id == drawer->id; });
    ASSERT_TRUE(widened);
    ASSERT_GT(widened->geometry.width(), drawer->geometry.width() + 200) << "the window did not widen for the pane";
    // The pane at the window's top left (344 × 300), the drawer at its right.
    const QRect pane(widened->geometry.topLeft(), QSize(344, 300));
    const QRect preview = pane.adjusted(40, 60, -40, -60);
    const QRect belowThePane(pane.left() + 20, pane.bottom() + 40, pane.width() - 40,
                             widened->geometry.bottom() - pane.bottom() - 60);
    const QRect drawerCorner(widened->geometry.topRight() + QPoint(-3, 0), QSize(3, 3));
    const QColor finder = colourOf(QStringLiteral("com.apple.finder"));
    QImage seen;
    const bool shown = waitForScreen(
        [&](const QImage& screen) {
            return shareOf(screen, preview, finder, 24) > 0.5 && shareOf(screen, belowThePane, Qt::black) < 0.01;
        },
        &seen);
    EXPECT_TRUE(shown) << "the Documents window covers " << shareOf(seen, preview, finder, 24)
                       << " of the preview, black " << shareOf(seen, belowThePane, Qt::black)
                       << " of the room below the pane";
    EXPECT_LT(shareOf(seen, drawerCorner, Qt::black), 0.5) << "the drawer's top-right corner is black";
    screenshot(QStringLiteral("preview"));
}

// Whether two colours are near each other in every channel.
bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 24 && std::abs(qGreen(a) - qGreen(b)) <= 24
        && std::abs(qBlue(a) - qBlue(b)) <= 24;
}

// Of the area's pixels where the drawer at rest draws something else than what lies under it,
// the share that shows what lies under it on `screen`: how much of the drawer is cut away.
double shareCutAway(const QImage& screen, const QImage& under, const QImage& rest, const QRect& area)
{
    int differing = 0;
    int cut = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (near(under.pixel(x, y), rest.pixel(x, y)))
                continue;
            ++differing;
            cut += near(screen.pixel(x, y), under.pixel(x, y)) ? 1 : 0;
        }
    }
    return differing > 0 ? static_cast<double>(cut) / differing : 0;
}

// The preview pane starts tucked under the drawer's left edge, halfway, and grows out of it.
// The drawer stays whole over it all along: no half-disc of what lies below shows through its
// edge while the window, opaque on this X server, takes the pane's shape as well.
TEST_F(DrawerJourney, ThePreviewGrowingOutOfTheDrawersEdgeLeavesTheDrawerWhole)
{
    ASSERT_NO_FATAL_FAILURE(startSorvan());
    const auto drawer = openDrawerAtRest();
    ASSERT_TRUE(drawer) << "the drawer did not open";
    const auto same = [&](const NativeWindow& window) { return window.id == drawer->id; };
    // Inside the drawer's left edge, where the pane starts (centred 150 below the top, 56 high).
    const QRect edge(drawer->geometry.topLeft() + QPoint(3, 136), QSize(18, 28));
    // What lies under the drawer there, with the drawer put away and its picture gone.
    const QImage shown = x().capture();
    x().glideTo(statusItem());
    x().click();
    ASSERT_TRUE(waitForWindowGone(same)) << "one click did not put the drawer away";
    QImage under;
    ASSERT_TRUE(waitForScreen([&](const QImage& screen) { return differingShare(shown, screen, edge) > 0.5; }, &under))
        << "the drawer's picture stayed on the screen";
    x().click();
    ASSERT_TRUE(waitForSettledWindow(same)) << "the second click did not open the drawer";
    ASSERT_TRUE(waitForDrawerAtRest(*drawer)) << "the drawer was not drawn where it rests";
    ASSERT_TRUE(waitForDocumentsCard(*drawer)) << "the Documents card did not show";
    const QImage rest = x().capture();
    ASSERT_GT(differingShare(under, rest, edge), 0.5) << "the drawer's edge looks like what lies under it";

    const qsizetype mark = sorvan().lineCount();
    x().glideTo(drawer->geometry.topLeft() + documentsCard);
    double worst = 0;
    const bool grown = sorvan().waitUntil([&] {
        worst = std::max(worst, shareCutAway(x().capture(), under, rest, edge));
        for (const QString& line : sorvan().lines().mid(mark)) {
            if (line.contains(QStringLiteral("Preview morph completed visible=true")))
                return true;
        }
        return false;
    });
    ASSERT_TRUE(grown) << "the preview pane did not show";
    EXPECT_LT(worst, 0.5) << "what lies under the drawer showed through " << worst << " of its edge as the pane grew";
}

// The drawer slides in as a picture over its window, which stands where it comes to rest from
// the first frame on. Where the picture has not come yet, the window shows the drawer's ground,
// never black (this X server blends no window with what lies below it).
TEST_F(DrawerJourney, TheDrawerSlidingInShowsNoBlackWhereItHasNotComeYet)
{
    ASSERT_NO_FATAL_FAILURE(startSorvan());
    const auto drawer = openDrawerAtRest();
    ASSERT_TRUE(drawer) << "the drawer did not open";
    const auto same = [&](const NativeWindow& window) { return window.id == drawer->id; };
    x().glideTo(statusItem());
    x().click();
    ASSERT_TRUE(waitForWindowGone(same)) << "one click did not put the drawer away";
    // The drawer's left part, which the picture reaches last.
    const QRect left(drawer->geometry.topLeft() + QPoint(12, 100), QSize(60, 300));
    const qsizetype mark = sorvan().lineCount();
    x().click();
    double worst = 0;
    const bool opened = sorvan().waitUntil([&] {
        worst = std::max(worst, shareOf(x().capture(), left, Qt::black, 16));
        for (const QString& line : sorvan().lines().mid(mark)) {
            if (line.contains(QStringLiteral("Drawer opened")))
                return true;
        }
        return false;
    });
    ASSERT_TRUE(opened) << "the click did not open the drawer";
    EXPECT_LT(worst, 0.05) << "black covered " << worst << " of the drawer's left part while it slid in";
}

// A person rests on a Finder card, the preview pane starts to grow out of the drawer, and
// they move on to a tab and click before it has finished: the click goes to the tab drawn
// under the pointer, not to the card that stood there in the drawer's older layout.
TEST_F(DrawerJourney, AClickWhileThePreviewGrowsGoesToWhatIsDrawnUnderThePointer)
{
    ASSERT_NO_FATAL_FAILURE(startSorvan());
    const auto drawer = openDrawerAtRest();
    ASSERT_TRUE(drawer) << "the drawer did not open";
    const QRect list(drawer->geometry.topLeft() + QPoint(80, 70), QSize(420, 160));
    const QImage before = screenshot(QStringLiteral("drawer"));

    // The "Documents" card, the second in the first row. The pane grows out of the drawer's
    // left edge: its window widens to the left as the pane starts, and narrows again once the
    // pane, left behind, has shrunk away. The click comes while that is under way.
    ASSERT_TRUE(waitForDocumentsCard(*drawer)) << "the Documents card did not show";
    x().glideTo(drawer->geometry.topLeft() + documentsCard);
    ASSERT_TRUE(sorvan().waitUntil([&] {
        for (const QRect& geometry : x().geometryChanges(drawer->id)) {
            if (geometry.width() > drawer->geometry.width())
                return true;
        }
        return false;
    })) << "the preview pane did not start to grow";
    const qsizetype mark = sorvan().lineCount();
    x().glideTo(drawer->geometry.topLeft() + QPoint(37, 226));
    x().click();
    EXPECT_TRUE(waitForScreen([&](const QImage& screen) { return differingShare(before, screen, list) > 0.2; }))
        << "the click did not show the Scenes";
    for (const QString& line : sorvan().lines().mid(mark))
        EXPECT_FALSE(line.contains(QStringLiteral("Finder window activation"))) << line.toStdString();
    screenshot(QStringLiteral("after"));
}

struct FirstClickCase {
    const char* name;
    // Where the click goes, in the drawer.
    QPoint (*target)(const NativeWindow& drawer);
    // The area of the screen the click changes.
    QRect (*changes)(const NativeWindow& drawer);
};

void PrintTo(const FirstClickCase& c, std::ostream* out)
{
    *out << c.name;
}

class DrawerFirstClick : public RealDisplayTest, public ::testing::WithParamInterface<FirstClickCase> {};

// A pointer that jumps to its place (a tablet, a touch screen, a remote desktop, keys that
// move the pointer) and clicks at once: the drawer takes that very click.
TEST_P(DrawerFirstClick, ReachesTheDrawerWithoutAMoveBeforeIt)
{
    const FirstClickCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startSorvan());
    const auto drawer = openDrawer();
    ASSERT_TRUE(drawer) << "the drawer did not open";
    const QRect changed = c.changes(*drawer);
    const QImage before = screenshot(QStringLiteral("drawer"));

    x().moveTo(c.target(*drawer));
    x().click();
    EXPECT_TRUE(waitForScreen(
        [&](const QImage& screen) { return differingShare(before, screen, changed) > 0.2; },
        nullptr))
        << "the click did not reach the drawer";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawerFirstClick,
    ::testing::Values(
        // Its menu opens below it.
        FirstClickCase{"OnTheMoreButton", moreButton,
                       [](const NativeWindow& d) { return QRect(moreButton(d) + QPoint(-10, 20), QSize(100, 40)); }},
        // The Scenes tab, in the drawer's sidebar: the list shows the Scenes.
        FirstClickCase{"OnTheScenesTab", [](const NativeWindow& d) { return d.geometry.topLeft() + QPoint(37, 226); },
                       [](const NativeWindow& d) { return QRect(d.geometry.topLeft() + QPoint(80, 70), QSize(420, 160)); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
