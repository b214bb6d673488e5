/*
 * Runs a drawer controller through opening, closing and the growth of its preview pane on the
 * fixture's loop, checking how long motions take, where things stand and what gets reported.
 * runToEnd gives the seconds a motion still needed, or 0 when nothing was left to move. Durations
 * are checked against a span one step wide. Tests that interrupt a motion first read the progress
 * reached, then expect the way back to take the matching share of the full time.
 */
#include "DrawerPanelFixture.h"

#include "app/drawer/DrawerHostingContainer.h"
#include "app/drawer/DrawerSurfaceView.h"
#include "app/drawer/MenuBarDrawerPanel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>

#include <limits>

namespace sorvan {
namespace {

// One 16 ms step: an animation ends on the first step at or after its duration.
constexpr double step = 0.016;

// Counts the times the panel is ordered out.
class HideCounter final : public QObject {
public:
    // An event filter catches a hide even when the panel is shown again straight after, which a
    // look at isVisible at the end would miss.
    explicit HideCounter(QWidget& widget) { widget.installEventFilter(this); }
    int hides = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            ++hides;
        // Returning false passes the event on, so counting does not change what the panel does.
        return false;
    }
};

class DrawerMotion : public DrawerPanelTest {
protected:
    // Overriding SetUp replaces the base's, so it has to be called here. Tests start with a
    // controller whose drawer has not been shown yet.
    void SetUp() override
    {
        DrawerPanelTest::SetUp();
        makeController();
    }
};

TEST_F(DrawerMotion, OpensIn024SecondsAndClosesIn02ThenOrdersThePanelOut)
{
    std::vector<bool> visibility;
    drawer().onVisibilityChange = [&](bool visible) { visibility.push_back(visible); };
    drawer().show(3, anchorFrame, visibleFrame);
    EXPECT_TRUE(drawer().panel().isVisible());
    EXPECT_EQ(drawer().drawerProgress(), 0);
    // The log gives the resting frame although progress is still 0, because the panel's frame does
    // not take part in the slide.
    EXPECT_EQ(logs.texts(lcDrawerPanel()).last(), QStringLiteral("Drawer shown windows=3 frame=(908, 77.5, 520, 720)"));

    const double opening = runToEnd();
    EXPECT_GE(opening, 0.24);
    EXPECT_LT(opening, 0.24 + step);
    EXPECT_EQ(drawer().drawerProgress(), 1);
    EXPECT_EQ(drawer().panel().frame(), WorkspaceRect(908, 77.5, 520, 720));

    drawer().hide();
    EXPECT_TRUE(drawer().panel().isVisible()) << "ordered out only at the end";
    const double closing = runToEnd();
    // 0.2 seconds are 12.5 steps of 16 ms, so the close ends on the 13th, at 0.208, inside the one
    // step allowed.
    EXPECT_GE(closing, 0.2);
    EXPECT_LT(closing, 0.2 + step);
    EXPECT_EQ(drawer().drawerProgress(), 0);
    EXPECT_FALSE(drawer().panel().isVisible());
    EXPECT_EQ(drawer().surface().slideOffset(), 0) << "a closed drawer keeps no picture of itself";
    // One report for the show and one for the hide, with none added by the steps or the end of a
    // slide.
    EXPECT_EQ(visibility, (std::vector<bool>{true, false}));
}

// The window is placed where the drawer comes to rest before it is first shown, and neither it
// nor a control in it moves as the drawer slides in: only the drawing does, from beyond the
// window's right edge.
TEST_F(DrawerMotion, StandsWhereItOpensWhileItsDrawingSlidesIn)
{
    drawer().show(0, anchorFrame, visibleFrame);
    const QRect shown = drawer().panel().geometry();
    const QRect list = drawer().surface().listMaterial()->geometry();
    EXPECT_EQ(drawer().panel().frame(), WorkspaceRect(908, 77.5, 520, 720));
    // The way from 1452, just beyond the edge, to 908: the drawer's 520 points and a margin of 12
    // on either side of the edge.
    EXPECT_EQ(drawer().surface().slideOffset(), 544) << "drawn wholly beyond the display's edge";

    // Half of the opening time, so the drawing is well away from both ends of its way.
    loop.runFor(std::chrono::milliseconds(120));
    const double midway = drawer().surface().slideOffset();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 544);
    EXPECT_EQ(drawer().panel().geometry(), shown);
    EXPECT_EQ(drawer().surface().listMaterial()->geometry(), list);
    // Drawn from the right edge in, the part the drawer has not reached yet clear.
    const QImage drawn = drawer().panel().grab().toImage();
    const int row = drawn.height() / 2;
    // About half of the 544 points are still to go, so the drawing begins roughly 270 from the
    // left: column 2 is still clear, while a column 30 from the right edge is covered.
    EXPECT_EQ(drawn.pixelColor(2, row).alpha(), 0) << "drawn where the drawer has not come yet";
    EXPECT_GT(drawn.pixelColor(drawn.width() - 30, row).alpha(), 0) << "the drawer's picture is not drawn";

    runToEnd();
    EXPECT_EQ(drawer().surface().slideOffset(), 0);
    EXPECT_EQ(drawer().panel().geometry(), shown);
    EXPECT_EQ(drawer().surface().listMaterial()->geometry(), list);
    EXPECT_EQ(logs.texts(lcDrawerPanel()).last(), QStringLiteral("Drawer opened frame=(908, 77.5)"));
}

TEST_F(DrawerMotion, AHideDuringOpeningTakesTheTimeOfTheDistanceCovered)
{
    drawer().show(0, anchorFrame, visibleFrame);
    loop.runFor(std::chrono::milliseconds(120));
    // Read from the controller and not taken as 0.5, since 120 ms is no whole number of 16 ms
    // steps. From 0.5 the close would take 0.1 seconds.
    const double reached = drawer().drawerProgress();
    ASSERT_GT(reached, 0.4);
    ASSERT_LT(reached, 0.6);

    drawer().hide();
    const double closing = runToEnd();
    EXPECT_GE(closing, 0.2 * reached);
    EXPECT_LT(closing, 0.2 * reached + step);
    EXPECT_FALSE(drawer().panel().isVisible());
}

TEST_F(DrawerMotion, AShowDuringClosingReversesFromTheCurrentProgressAndStaysOrderedIn)
{
    openDrawer();
    // Installed once the drawer is open and before the hide, so a panel ordered out at any point
    // of the reversal is counted.
    const HideCounter counter(drawer().panel());
    drawer().hide();
    loop.runFor(std::chrono::milliseconds(100));
    const double reached = drawer().drawerProgress();
    ASSERT_GT(reached, 0.3);
    ASSERT_LT(reached, 0.7);

    drawer().show(0, anchorFrame, visibleFrame);
    // No loop time has passed since the show, so the progress must be exactly the one read before
    // it.
    EXPECT_EQ(drawer().drawerProgress(), reached) << "a closing panel is not reset to closed";
    const double reopening = runToEnd();
    // Opening sets the pace again: with 0.5 reached, the rest takes 0.24 * 0.5 = 0.12 seconds.
    EXPECT_GE(reopening, 0.24 * (1 - reached));
    EXPECT_LT(reopening, 0.24 * (1 - reached) + step);
    EXPECT_EQ(drawer().drawerProgress(), 1);
    EXPECT_TRUE(drawer().panel().isVisible());
    EXPECT_EQ(counter.hides, 0);
}

TEST_F(DrawerMotion, ShowWhileOpenOnlyLaysOutAgainAndHideWhileHiddenDoesNothing)
{
    int calls = 0;
    drawer().onVisibilityChange = [&](bool) { ++calls; };
    drawer().hide();
    EXPECT_EQ(calls, 0);

    openDrawer();
    // Taken after the opening, so an equal number later means that the second show began no new
    // transition.
    const std::uint64_t generation = drawer().transitionGeneration();
    logs.clear();
    // The screen changed: the drawer follows at once.
    drawer().show(0, {1440, 0, 1920, 1055}, {1440, 0, 1920, 1055});
    // The same margins on the new screen: 1440 + 1920 - 12 - 520 = 2828 across, and (1055 - 720) /
    // 2 = 167.5 up.
    EXPECT_EQ(drawer().panel().frame(), WorkspaceRect(2828, 167.5, 520, 720));
    EXPECT_EQ(runToEnd(), 0);
    // The one call comes from openDrawer; neither the early hide nor the second show adds another.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(drawer().transitionGeneration(), generation);
    EXPECT_TRUE(logs.texts(lcDrawerPanel()).isEmpty());
}

TEST_F(DrawerMotion, AScreenFrameBeyondWhatAWindowTakesLeavesThePanelWhereItWas)
{
    openDrawer();
    const QRect placed = drawer().panel().geometry();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Neither NaN nor 1e300 can be turned into a window's integer coordinates, so the panel has to
    // keep its last geometry.
    drawer().show(0, anchorFrame, {nan, 0, 1440, 875});
    EXPECT_EQ(drawer().panel().geometry(), placed);
    drawer().show(0, anchorFrame, {0, 0, 1e300, 875});
    EXPECT_EQ(drawer().panel().geometry(), placed);
    drawer().hide();
    // The refused frames must not spoil the state the slide works from: the close still takes time
    // and still orders the panel out.
    EXPECT_GT(runToEnd(), 0);
    EXPECT_FALSE(drawer().panel().isVisible());
}

TEST_F(DrawerMotion, WithReduceMotionEveryMotionJumpsInOneStep)
{
    // Set after SetUp has made the controller, so the setting has to count from the next motion
    // on, not just at creation.
    displaySettings->chosen.reduceMotion = true;
    drawer().show(0, anchorFrame, visibleFrame);
    // The checks follow the calls with no loop time between them, so the jump must happen inside
    // the call.
    EXPECT_EQ(drawer().drawerProgress(), 1);
    EXPECT_EQ(drawer().panel().frame(), WorkspaceRect(908, 77.5, 520, 720));

    drawer().showPreview(preview());
    EXPECT_EQ(drawer().previewProgress(), 1);
    EXPECT_TRUE(drawer().surface().previewMaterial()->isVisibleTo(&drawer().panel()));
    drawer().hidePreview();
    EXPECT_EQ(drawer().previewProgress(), 0);

    drawer().hide();
    EXPECT_FALSE(drawer().panel().isVisible()) << "ordered out in the same call";
    EXPECT_EQ(drawer().drawerProgress(), 0);
    // No step may be left waiting once the jumps are done.
    EXPECT_EQ(runToEnd(), 0);
}

TEST_F(DrawerMotion, ThePreviewGrowsIn055SecondsWithItsBorderGoneMidMotion)
{
    openDrawer();
    drawer().showPreview(preview());
    EXPECT_TRUE(drawer().previewShouldBeVisible());
    EXPECT_EQ(drawer().panel().frame(), WorkspaceRect(492, 77.5, 936, 720)) << "the panel spans the pane at once";

    loop.runFor(std::chrono::milliseconds(200));
    const DrawerSurfaceView& surface = drawer().surface();
    EXPECT_EQ(surface.listContent()->borderWidth(), 0);
    EXPECT_EQ(surface.previewContent()->borderWidth(), 0);
    EXPECT_EQ(surface.previewContent()->contentOpacity(), 0) << "at progress 0.36 the content is still faded";
    EXPECT_FALSE(surface.clipsToBounds());

    const double rest = runToEnd();
    // runToEnd counts from the 200 ms already run, so the two are added to get the whole growth.
    EXPECT_GE(0.2 + rest, 0.55);
    EXPECT_LT(0.2 + rest, 0.55 + step);
    EXPECT_EQ(drawer().previewProgress(), 1);
    EXPECT_EQ(surface.listContent()->borderWidth(), 0.5);
    EXPECT_EQ(surface.previewContent()->borderWidth(), 0.5);
    EXPECT_EQ(surface.previewContent()->contentOpacity(), 1);
    // Widget coordinates grow downwards, so the top is 0 here, where the layout, counting upwards,
    // has 420.
    EXPECT_EQ(surface.previewMaterial()->geometry(), QRect(0, 0, 344, 300)) << "level with the drawer's top";
    EXPECT_EQ(logs.texts(lcDrawerPanel()).last(), QStringLiteral("Preview morph completed visible=true"));
}

TEST_F(DrawerMotion, AReportWhileTheDrawerOpensShowsNothing)
{
    drawer().show(0, anchorFrame, visibleFrame);
    loop.runFor(std::chrono::milliseconds(100));
    drawer().showPreview(preview());
    EXPECT_FALSE(drawer().previewShouldBeVisible());
    // The report is turned down before any content is hosted, not hosted and kept out of sight.
    EXPECT_EQ(drawer().surface().previewHost, nullptr);

    loop.runUntilIdle();
    drawer().showPreview(preview());
    EXPECT_TRUE(drawer().previewShouldBeVisible()) << "the next report over the open drawer shows";
}

TEST_F(DrawerMotion, ANewReportWhileThePaneIsOutSwapsTheContentWithoutMotion)
{
    openWithPreview();
    // A QPointer turns null when its widget is deleted, which lets the last check look at the
    // earlier content without touching freed memory.
    const QPointer<QWidget> first = drawer().surface().previewHost;
    drawer().showPreview(preview(QStringLiteral("Documents")));
    EXPECT_NE(drawer().surface().previewHost, first);
    EXPECT_EQ(drawer().surface().previewContent()->hosted(), drawer().surface().previewHost.data());
    EXPECT_EQ(drawer().previewProgress(), 1);
    EXPECT_EQ(runToEnd(), 0);
    // Delivers the pending deferred deletions now, so that content dropped through deleteLater is
    // really gone before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(first, nullptr) << "the earlier content is gone";
}

TEST_F(DrawerMotion, HidingThePaneDuringItsGrowthReversesFromWhereItIs)
{
    openDrawer();
    drawer().showPreview(preview());
    loop.runFor(std::chrono::milliseconds(200));
    const double reached = drawer().previewProgress();
    ASSERT_GT(reached, 0.3);

    drawer().hidePreview();
    const double shrinking = runToEnd();
    // The way back is as long as the progress reached: from 0.35 it takes 0.42 * 0.35 = 0.147
    // seconds.
    EXPECT_GE(shrinking, 0.42 * reached);
    EXPECT_LT(shrinking, 0.42 * reached + step);
    EXPECT_EQ(drawer().previewProgress(), 0);
    EXPECT_FALSE(drawer().surface().previewMaterial()->isVisibleTo(&drawer().panel()));
    EXPECT_EQ(drawer().panel().frame(), WorkspaceRect(908, 77.5, 520, 720)) << "the panel is the drawer again";
    EXPECT_NE(drawer().surface().previewHost, nullptr) << "the content stays until replaced or hidden";
}

TEST_F(DrawerMotion, HideDropsThePreviewAtOnce)
{
    openWithPreview();
    drawer().hide();
    // Checked with no loop time after the hide: the pane does not shrink first, and unlike
    // hidePreview the hide also lets go of the content.
    EXPECT_EQ(drawer().previewProgress(), 0);
    EXPECT_FALSE(drawer().previewShouldBeVisible());
    EXPECT_EQ(drawer().surface().previewHost, nullptr);
    EXPECT_EQ(drawer().surface().previewContent()->hosted(), nullptr);
}

TEST_F(DrawerMotion, TeardownStopsAnimationsMonitorsAndObservers)
{
    openDrawer();
    // Starts the pane's growth and then the drawer's close, so the teardown comes in the middle of
    // a motion.
    drawer().showPreview(preview());
    loop.runFor(std::chrono::milliseconds(50));
    drawer().hide();
    loop.runFor(std::chrono::milliseconds(50));
    ASSERT_EQ(globalMonitor->handlerCount(), 1u);

    // Watches the controller without owning it. It expires on the reset if nothing else, such as a
    // waiting animation, holds a share.
    const std::weak_ptr<MenuBarDrawerPanelController> weak = controller;
    controller.reset();
    EXPECT_TRUE(weak.expired()) << "a sleeping animation does not keep the controller";
    EXPECT_EQ(globalMonitor->handlerCount(), 0u);
    EXPECT_EQ(runToEnd(), 0) << "no animation step ran after the teardown";
    // Nothing is expected of these two but to pass quietly: an observer left behind would be
    // called here for a controller already destroyed.
    center->post(QStringLiteral("NSWorkspaceActiveSpaceDidChangeNotification"));
    defaults->set(DrawerSurfaceView::glassAppearanceKey, QStringLiteral("regular"));
    loop.runUntilIdle();
}

} // namespace
} // namespace sorvan
