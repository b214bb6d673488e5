// A drawer that left the screen counts as put away, whatever took it: the window manager
// closing it or taking it from the screen, or the Scene moving to another display. The next
// click on the status item brings it back; a person never clicks once for nothing.
#include "SceneEditorJourneyTest.h"

#include <QRegularExpression>

#include <cmath>
#include <functional>
#include <ostream>

namespace sorvan::test {
namespace {

// Prominent buttons' teal, as the editor's "Save and Apply" is drawn while it can be clicked.
const QColor accentTeal(0x08, 0x63, 0x73);

class DrawerOffScreen : public SceneEditorJourneyTest {
public:
    void askToCloseTheDrawer() { x().askToClose(drawerID_); }
    void takeTheDrawerFromTheScreen() { x().unmap(drawerID_); }

    // The window manager's close while the drawer still slides in: it is put away by a click
    // on the status item, the next click opens it, and the close comes as soon as it shows.
    void askToCloseTheDrawerWhileItOpens()
    {
        const auto same = [this](const NativeWindow& w) { return w.id == drawerID_; };
        x().glideTo(statusItem());
        x().click();
        ASSERT_TRUE(waitForWindowGone(same)) << "one click did not put the drawer away";
        const qsizetype mark = sorvan().lineCount();
        x().click();
        const QString shown = sorvan().waitForLine(QRegularExpression(QStringLiteral("Drawer shown")), mark);
        ASSERT_FALSE(shown.isEmpty()) << "the click did not open the drawer";
        x().askToClose(drawerID_);
        ASSERT_FALSE(sorvan()
                         .waitForLine(QRegularExpression(QStringLiteral("Drawer dismissed after its window left")), mark)
                         .isEmpty())
            << "the drawer did not hear the close";
    }

protected:
    // Once the drawer is gone from the screen (`whileShown` showed it as drawer_), one click
    // on the status item shows it where it rests, drawn there.
    void oneClickShowsTheDrawer(const QImage& whileShown)
    {
        const auto same = [this](const NativeWindow& w) { return w.id == drawerID_; };
        ASSERT_TRUE(waitForWindowGone(same)) << "the drawer's window stayed on the screen";
        // Its header, drawn the same whatever its cards show. Without a compositor the server
        // leaves a window's last picture on the screen until what lay under it draws again, so
        // what shows now may still be the drawer's own, half slid in. Either differs from the
        // drawer at rest, and either stays where its window is mapped again but not drawn.
        const QRect header(drawer_.geometry.topLeft() + QPoint(0, 8), QSize(drawer_.geometry.width(), 50));
        ASSERT_TRUE(
            waitForScreen([&](const QImage& screen) { return differingShare(whileShown, screen, header) > 0.3; }))
            << "the drawer's picture stayed on the screen";
        const qsizetype mark = sorvan().lineCount();
        x().glideTo(statusItem());
        x().click();
        const QString answer = sorvan().waitForLine(
            QRegularExpression(QStringLiteral("toggleDrawer requests hide|Drawer opened")), mark);
        EXPECT_TRUE(answer.contains(QStringLiteral("Drawer opened"))) << "the click answered: " << answer.toStdString();
        const auto drawer = waitForSettledWindow(same);
        ASSERT_TRUE(drawer) << "one click did not bring the drawer back";
        EXPECT_EQ(drawer->geometry, drawer_.geometry) << "the drawer came back elsewhere";
        QImage last;
        const bool drawn = waitForScreen(
            [&](const QImage& screen) { return differingShare(whileShown, screen, header) < 0.15; }, &last);
        EXPECT_TRUE(drawn) << "the drawer's window is mapped but not drawn: its header differs from the drawer at "
                           << "rest in " << std::lround(differingShare(whileShown, last, header) * 100)
                           << "% of its pixels, " << (standsAboveTheViewer() ? "above the viewer" : "under the viewer");
        if (!drawn)
            keepPicture(whileShown, QStringLiteral("at-rest"));
        screenshot(QStringLiteral("drawer"));
    }

    // The drawer's window above the viewer's in the server's order, whatever its picture.
    bool standsAboveTheViewer() const
    {
        bool viewerSeen = false;
        bool above = false;
        for (const NativeWindow& window : sorvanWindows()) {
            viewerSeen = viewerSeen || isViewer(window);
            if (window.id == drawerID_)
                above = viewerSeen;
        }
        return above;
    }
};

struct WindowManagerCase {
    const char* name;
    // Takes the drawer away from the screen; the drawer was drawn at rest before.
    std::function<void(DrawerOffScreen&)> act;
};

void PrintTo(const WindowManagerCase& c, std::ostream* out)
{
    *out << c.name;
}

class DrawerTakenByTheWindowManager : public DrawerOffScreen,
                                      public ::testing::WithParamInterface<WindowManagerCase> {};

TEST_P(DrawerTakenByTheWindowManager, OneClickBringsItBack)
{
    ASSERT_NO_FATAL_FAILURE(startSorvan());
    const auto drawer = shownDrawer();
    ASSERT_TRUE(drawer) << "the drawer did not open";
    drawer_ = *drawer;
    QImage shown;
    ASSERT_TRUE(waitForDrawerAtRest(drawer_, &shown)) << "the drawer was not drawn where it rests";
    ASSERT_NO_FATAL_FAILURE(GetParam().act(*this));
    ASSERT_NO_FATAL_FAILURE(oneClickShowsTheDrawer(shown));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawerTakenByTheWindowManager,
    ::testing::Values(
        WindowManagerCase{"Closed", [](DrawerOffScreen& test) { test.askToCloseTheDrawer(); }},
        WindowManagerCase{"ClosedWhileOpening", [](DrawerOffScreen& test) { test.askToCloseTheDrawerWhileItOpens(); }},
        WindowManagerCase{"TakenFromTheScreen", [](DrawerOffScreen& test) { test.takeTheDrawerFromTheScreen(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The move is made in the editor and the location picker, Sorvan's own windows: their clicks
// are no clicks outside, and the drawer stays in view where it rests. One click on the status
// item then puts it away, and the next brings it back.
TEST_F(DrawerOffScreen, AfterTheSceneMovedToTheSecondDisplayTheDrawerStaysAndOneClickTogglesIt)
{
    ASSERT_NO_FATAL_FAILURE(startSorvan());
    ASSERT_NO_FATAL_FAILURE(openEditor());
    const QImage shown = x().capture();
    // "Save and Apply" waits while the Scene moves, and takes clicks again once it has moved.
    const QRect saveAndApply(editor_.geometry.topLeft() + QPoint(790, 660), QSize(90, 16));
    const auto ready = [&](const QImage& screen) { return shareOf(screen, saveAndApply, accentTeal, 24) > 0.3; };
    ASSERT_TRUE(waitForScreen(ready)) << "\"Save and Apply\" is not offered";
    ASSERT_NO_FATAL_FAILURE(startMovingTheScene());
    ASSERT_TRUE(waitForScreen([&](const QImage& screen) { return !ready(screen); })) << "the move did not start";
    ASSERT_TRUE(waitForScreen(ready)) << "the move did not end";
    screenshot(QStringLiteral("moved"));
    const auto same = [this](const NativeWindow& w) { return w.id == drawerID_; };
    const auto drawer = sorvanWindow(same);
    ASSERT_TRUE(drawer) << "the drawer went with the move";
    EXPECT_EQ(drawer->geometry, drawer_.geometry) << "the drawer moved";
    const QRect header(drawer_.geometry.topLeft() + QPoint(0, 8), QSize(drawer_.geometry.width(), 50));
    EXPECT_LT(differingShare(shown, x().capture(), header), 0.15) << "the drawer is mapped but not drawn";

    x().glideTo(statusItem());
    x().click();
    ASSERT_TRUE(waitForWindowGone(same)) << "one click did not put the drawer away";
    ASSERT_NO_FATAL_FAILURE(oneClickShowsTheDrawer(shown));
}

} // namespace
} // namespace sorvan::test
