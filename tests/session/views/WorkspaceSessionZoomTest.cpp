/*
 * Checks how a Scene's layout frame changes when the user zooms it or resizes its panel. A zoom
 * starts an operation that ends only as the test loop runs, so the tests act, run the loop for two
 * seconds and then read the layout frame and the saved zoom frame. Frames count y upwards from the
 * bottom, so the top edge is y plus height, and keeping it while the height changes means moving
 * y.
 */
#include "SessionDesktopSupport.h"

#include "model/WorkspaceNode.h"
#include "session/views/WorkspacePanel.h"

#include <QAbstractButton>
#include <QTest>

#include <ostream>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

// An empty Scene of one pane on the primary display (visible frame (0, 0, 1440, 875)).
class ZoomTest : public SessionDesktopTest {
protected:
    ZoomTest()
    {
        controller = makeController(columns({100, 200, 1000, 600}, {pane}));
        controller->layout().frame = {100, 200, 1000, 600};
    }

    const QUuid pane = QUuid::createUuid();
    std::shared_ptr<WorkspaceSessionController> controller;
};

TEST_F(ZoomTest, TheZoomButtonFillsTheVisibleFrameAndComesBackWithItsTopEdge)
{
    controller->buildPanels();
    controller->layout().frame = {100, 200, 1000, 600};
    QTest::mouseClick(controller->panel()->zoomButton(), Qt::LeftButton);
    // The click only starts the zoom. The operation stays busy until the loop has run, so the
    // frame can't be read before that.
    EXPECT_TRUE(controller->operation().busy());
    loop.runFor(2s);
    EXPECT_FALSE(controller->operation().busy());
    EXPECT_EQ(controller->layout().frame, (WorkspaceRect{0, 0, 1440, 875}));
    // The frame from before the zoom is saved as the way back. The second click returns to it and
    // clears it, so a third would fill the screen again.
    EXPECT_EQ(controller->group().zoomRestore(), (WorkspaceRect{100, 200, 1000, 600}));

    QTest::mouseClick(controller->panel()->zoomButton(), Qt::LeftButton);
    loop.runFor(2s);
    EXPECT_EQ(controller->layout().frame, (WorkspaceRect{100, 200, 1000, 600}));
    EXPECT_FALSE(controller->group().zoomRestore());
}

TEST_F(ZoomTest, ASceneOnNoScreenFillsTheFirstScreen)
{
    controller->layout().frame = {5000, 5000, 1000, 600};
    controller->toggleZoom();
    loop.runFor(2s);
    EXPECT_EQ(controller->layout().frame, (WorkspaceRect{0, 0, 1440, 875}));
}

TEST_F(ZoomTest, ASavedFrameBelowTheMinimumComesBackAtTheMinimumGrownDownwards)
{
    // The saved top edge is 500 + 300 = 800. The size is raised from 600 × 300 to the minimum of
    // 920 × 420, and y becomes 800 - 420 = 380.
    controller->group().setZoomRestore(WorkspaceRect{100, 500, 600, 300});
    controller->toggleZoom();
    loop.runFor(2s);
    EXPECT_EQ(controller->layout().frame, (WorkspaceRect{100, 380, 920, 420})) << "top edge at 800 kept";
}

TEST_F(ZoomTest, AFailedZoomLeavesTheZoomStateAsItWas)
{
    // Wider than any screen: the pass refuses it once a window is attached.
    const DesktopWindow notes = openWindow(QStringLiteral("com.example.notes"), {50, 60, 700, 560});
    attach(*controller, pane, notes);
    // A saved frame makes the toggle go back to it instead of filling the screen, and 3000 is more
    // than the 1440 points of the display.
    controller->group().setZoomRestore(WorkspaceRect{0, 100, 3000, 600});
    controller->toggleZoom();
    loop.runFor(2s);
    EXPECT_FALSE(controller->operation().busy());
    EXPECT_EQ(controller->layout().frame, (WorkspaceRect{100, 200, 1000, 600}));
    EXPECT_EQ(controller->group().zoomRestore(), (WorkspaceRect{0, 100, 3000, 600})) << "the next zoom still goes back";
}

TEST_F(ZoomTest, IgnoredWhileBusy)
{
    // Nothing ends this operation, so it is still busy after two seconds. The unchanged frame
    // shows that the toggle was dropped, not put off.
    controller->operation().begin();
    controller->toggleZoom();
    loop.runFor(2s);
    EXPECT_FALSE(controller->group().zoomRestore());
    EXPECT_EQ(controller->layout().frame, (WorkspaceRect{100, 200, 1000, 600}));
}

// The panel resized by the user to `panel`; what the layout frame becomes.
struct ResizeCase {
    const char* name;
    WorkspaceRect panel;
    bool updatingFrame;
    WorkspaceRect expected;
};

void PrintTo(const ResizeCase& c, std::ostream* os)
{
    *os << c.name;
}

class PanelResize : public ZoomTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(PanelResize, IsTakenAtLeastAtTheMinimumSizeUnlessTheSessionMadeIt)
{
    controller->buildPanels();
    controller->layout().frame = {100, 200, 1000, 600};
    controller->panel()->setFrame(GetParam().panel);
    // This flag alone separates a resize by the user from one made by the session. While it is up,
    // adoptPanelResize leaves the layout frame alone and starts no layout.
    controller->group().setUpdatingFrame(GetParam().updatingFrame);
    controller->adoptPanelResize();
    EXPECT_EQ(controller->layout().frame, GetParam().expected);
    EXPECT_EQ(controller->operation().layoutTask().has_value(), !GetParam().updatingFrame) << "a full layout follows";
    controller->group().setUpdatingFrame(false);
    // Gives the layout started by the adopted resize time to finish within the test.
    loop.runFor(2s);
}

// A panel of 600 × 300 is taken as 920 × 420 with its origin still at (50, 100), so here the top
// edge moves, unlike in the zoom back to a small saved frame.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelResize,
    ::testing::Values(ResizeCase{"Larger", {50, 100, 1100, 700}, false, {50, 100, 1100, 700}},
                      ResizeCase{"BelowTheMinimum", {50, 100, 600, 300}, false, {50, 100, 920, 420}},
                      ResizeCase{"MadeByTheSession", {50, 100, 1100, 700}, true, {100, 200, 1000, 600}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZoomTest, AResizeByTheWindowSystemKeepsTheTopEdgeAndLaysTheWindowsOut)
{
    controller->buildPanels();
    controller->layout().frame = {100, 200, 1000, 600};
    controller->updateSurface();
    // Qt holds back the resize event of a hidden widget until it is shown, so the panel must be
    // visible for the next line to take effect at once.
    controller->panel()->show();
    // Qt keeps a widget's top left corner when it is resized. The top edge stays at 200 + 600 =
    // 800, and y becomes 800 - 700 = 100.
    controller->panel()->resize(1200, 700);
    EXPECT_EQ(controller->layout().frame, (WorkspaceRect{100, 100, 1200, 700})) << "top edge at 800 kept";
    EXPECT_TRUE(controller->operation().layoutTask());
    loop.runFor(2s);
}

} // namespace
} // namespace sorvan::test
