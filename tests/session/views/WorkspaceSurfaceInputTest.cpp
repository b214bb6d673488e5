/*
 * Drives a shown panel with mouse events sent to its window and checks what the surface reports
 * through its callbacks. The fixture records drags, menu requests and add requests, and its
 * helpers take points in the surface's upward y, which qtPoint turns into window positions. A
 * press picks the drag by what lies under it, moves and the release continue that drag, and
 * visible buttons take their own clicks instead. The drag under way is kept in the surface's
 * dragging field, which the tests also clear from outside, and layout changes need a refresh
 * before the next event.
 */
#include "SurfaceTestSupport.h"

#include "model/WorkspaceNode.h"
#include "session/views/WorkspaceLabel.h"
#include "views/testing/PaintCounter.h"

#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <ostream>

namespace sorvan::test {
namespace {

// One call of onDrag, with its arguments stored in the order they arrive.
struct Report {
    WorkspaceDrag kind;
    WorkspaceDragPhase phase;
    WorkspacePoint point;
    double timestamp;
};

// The panel shown with the left pane holding a window (its menu button shown) and the right
// one empty (its add button shown); every callback recorded.
class SurfaceInput : public SurfaceTest {
protected:
    // State and callbacks are set before the panel is shown, and refresh comes last so that the
    // buttons match the occupied panes before the first click.
    SurfaceInput()
    {
        surface->occupiedPaneIDs = {left};
        surface->onDrag = [this](const WorkspaceDrag& kind, WorkspaceDragPhase phase, const WorkspacePoint& point,
                                 double timestamp) { reports.push_back({kind, phase, point, timestamp}); };
        surface->onAdd = [this] { ++adds; };
        surface->onWorkspaceMenu = [this] { ++workspaceMenus; };
        surface->onMenu = [this](const QUuid& pane) { menus.push_back(pane); };
        surface->onAddToPane = [this](const QUuid& pane) { paneAdds.push_back(pane); };
        show(*panel, views::Appearance::light);
        refresh();
    }

    // A widget has no window handle until its native window exists, so this is usable only after
    // the constructor has shown the panel.
    QWindow* window() const { return panel->windowHandle(); }
    // The event goes to the window rather than to the surface, so Qt chooses the receiving widget;
    // that is what lets these tests tell a button's click from a drag.
    void press(WorkspacePoint p) { QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, qtPoint(p)); }
    void drag(WorkspacePoint p) { QTest::mouseMove(window(), qtPoint(p)); }
    void release(WorkspacePoint p) { QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, qtPoint(p)); }
    // There is no move in between, so a click that starts a drag gives exactly two reports, began
    // and ended.
    void click(WorkspacePoint p)
    {
        press(p);
        release(p);
    }

    std::vector<Report> reports;
    int adds = 0;
    int workspaceMenus = 0;
    std::vector<QUuid> menus;
    std::vector<QUuid> paneAdds;
};

struct PressCase {
    const char* name;
    WorkspacePoint point;
    // Which drag; none: no report at all.
    enum class Drag { none, divider, leftPane, rightPane, move } drag;
};

void PrintTo(const PressCase& c, std::ostream* os)
{
    *os << c.name;
}

// SurfaceInput is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in the Test base a second time.
class SurfacePress : public SurfaceInput, public ::testing::WithParamInterface<PressCase> {};

// Real mouse events through the panel's window, Qt's y down: a wrong flip starts the wrong
// drag or none.
TEST_P(SurfacePress, StartsTheDragOfWhatLiesUnderThePointer)
{
    const PressCase& c = GetParam();
    click(c.point);
    if (c.drag == PressCase::Drag::none) {
        EXPECT_TRUE(reports.empty());
        return;
    }
    const WorkspaceDrag expected = [&] {
        switch (c.drag) {
        case PressCase::Drag::divider: return WorkspaceDrag::divider(split);
        case PressCase::Drag::leftPane: return WorkspaceDrag::pane(left);
        case PressCase::Drag::rightPane: return WorkspaceDrag::pane(right);
        // Only move is left here, since none has returned above.
        default: return WorkspaceDrag::move();
        }
    }();
    ASSERT_EQ(reports.size(), 2U);
    EXPECT_EQ(reports[0].kind, expected);
    EXPECT_EQ(reports[0].phase, WorkspaceDragPhase::began);
    EXPECT_EQ(reports[1].phase, WorkspaceDragPhase::ended);
    EXPECT_FALSE(surface->dragging);
}

// Points end in .5 to fall inside a pixel rather than on its border. Presses on the label or the
// title text must still reach the surface and drag. The right pane is empty, so its menu button is
// hidden and (977.5, 528.5) belongs to the header, while the left pane's visible button at (477.5,
// 528.5) keeps the press.
INSTANTIATE_TEST_SUITE_P(
    Surface, SurfacePress,
    ::testing::Values(PressCase{"DividerOverHeader", {500.5, 530.5}, PressCase::Drag::divider},
                      PressCase{"HeaderOnItsLabelText", {100.5, 528.5}, PressCase::Drag::leftPane},
                      PressCase{"HeaderLeftOfTheLabel", {20.5, 530.5}, PressCase::Drag::leftPane},
                      PressCase{"HeaderWhereTheHiddenMenuButtonIs", {977.5, 528.5}, PressCase::Drag::rightPane},
                      PressCase{"TitleStrip", {600.5, 590.5}, PressCase::Drag::move},
                      PressCase{"TitleStripOnTheTitle", {150.5, 575.5}, PressCase::Drag::move},
                      PressCase{"AddButton", {907.5, 575.5}, PressCase::Drag::none},
                      PressCase{"SceneMenuButton", {977.5, 575.5}, PressCase::Drag::none},
                      PressCase{"VisibleMenuButton", {477.5, 528.5}, PressCase::Drag::none},
                      PressCase{"Body", {100.5, 300.5}, PressCase::Drag::none},
                      PressCase{"MarginBelowTheTitleStrip", {500.5, 547.5}, PressCase::Drag::none},
                      PressCase{"BottomMargin", {300.5, 5.5}, PressCase::Drag::none}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SurfaceInput, ButtonsRunTheirCallbacksAndStartNoDrag)
{
    // In turn: the add button, the workspace menu button, the left pane's menu button and the
    // right pane's add button, which is centred on its body at (748, 262).
    click({907.5, 575.5});
    click({977.5, 575.5});
    click({477.5, 528.5});
    click({750.5, 262.5});
    EXPECT_EQ(adds, 1);
    EXPECT_EQ(workspaceMenus, 1);
    EXPECT_EQ(menus, std::vector<QUuid>{left});
    EXPECT_EQ(paneAdds, std::vector<QUuid>{right});
    EXPECT_TRUE(reports.empty());
}

TEST_F(SurfaceInput, PhasesCarryTheScreenPointAndTheClocksTime)
{
    runFor(std::chrono::seconds(5));
    press({100.5, 528.5});
    drag({140.5, 500.5});
    drag({170.5, 470.5});
    release({170.5, 470.5});
    ASSERT_EQ(reports.size(), 4U);
    const std::vector<WorkspaceDragPhase> phases{WorkspaceDragPhase::began, WorkspaceDragPhase::changed,
                                                 WorkspaceDragPhase::changed, WorkspaceDragPhase::ended};
    for (std::size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].phase, phases[i]);
        EXPECT_EQ(reports[i].kind, WorkspaceDrag::pane(left));
        // The clock is read after the release and compared with all four reports, so it must not
        // advance during the gesture.
        EXPECT_DOUBLE_EQ(reports[i].timestamp, clock->uptime());
    }
    // The panel's frame starts at (100, 200); Qt's pixel row 71 is the surface's y 529.
    EXPECT_EQ(reports[0].point, (WorkspacePoint{200, 729}));
    // Pixel column 170 and row 129 give the surface point (170, 471), and the panel's origin adds
    // (100, 200).
    EXPECT_EQ(reports[3].point, (WorkspacePoint{270, 671}));
}

// The busy flag matters only at the press. A refused press leaves no drag, so its moves and
// release have nothing to report; a drag begun earlier still has to deliver its end, or the
// receiver would be left in the middle of it.
TEST_F(SurfaceInput, BusyStartsNothingButADragUnderWayKeepsReporting)
{
    surface->busy = true;
    press({600.5, 590.5});
    drag({620.5, 590.5});
    release({620.5, 590.5});
    EXPECT_TRUE(reports.empty());

    surface->busy = false;
    press({600.5, 590.5});
    surface->busy = true;
    drag({620.5, 590.5});
    release({620.5, 590.5});
    // These are began, changed and ended; the refused gesture above added none.
    ASSERT_EQ(reports.size(), 3U);
    EXPECT_EQ(reports[2].phase, WorkspaceDragPhase::ended);
}

TEST_F(SurfaceInput, ADragClearedByTheSessionReportsNothingMore)
{
    press({600.5, 590.5});
    // Clearing the field stands for the session ending the drag while the button is still down.
    // Later events look at this field, so they stay silent and not even an ended report follows.
    surface->dragging.reset();
    drag({620.5, 590.5});
    release({620.5, 590.5});
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_EQ(reports[0].phase, WorkspaceDragPhase::began);

    // A release without a drag reports nothing, and the next press starts afresh.
    release({620.5, 590.5});
    click({500.5, 530.5});
    // One report from the cleared drag plus two from the click; the stray release adds none.
    ASSERT_EQ(reports.size(), 3U);
    EXPECT_EQ(reports[2].kind, WorkspaceDrag::divider(split));
}

// The surface's own state must not depend on a listener: the press sets dragging and the release
// clears it with no callback to call.
TEST_F(SurfaceInput, WithoutCallbacksADragIsStillRecordedAndCleared)
{
    surface->onDrag = nullptr;
    press({600.5, 590.5});
    EXPECT_EQ(surface->dragging, WorkspaceDrag::move());
    release({600.5, 590.5});
    EXPECT_FALSE(surface->dragging);
}

TEST_F(SurfaceInput, AnAddButtonReachingIntoAHeaderLeavesThatPartToTheHeader)
{
    // Panes 38 pt high: a 10 pt body, whose 30 pt add button reaches 10 pt into the header.
    surface->geometry.minimumWindowSizes[left] = {100, 10};
    surface->geometry.minimumWindowSizes[right] = {100, 10};
    // With no pane occupied, the right one shows its add button.
    surface->occupiedPaneIDs.clear();
    // Two stacked panes share 532 - 12 = 520 points. The first pane is the upper one and takes
    // 482, which leaves the right pane 38 at the bottom.
    surface->geometry.root = WorkspaceNode::split(
        split, WorkspaceAxis::rows, 1.0 - 38.0 / 520, WorkspaceNode::pane(left), WorkspaceNode::pane(right));
    refresh();
    const QPushButton* add = surface->paneAddButtons().at(right);
    const QRect frame = add->geometry();
    ASSERT_FALSE(add->isHidden());
    // The right pane's tile is (10, 10, 980, 38): header from y 20, body below it.
    const WorkspaceRect tile = [&] {
        for (const WorkspaceTile& t : WorkspaceSurfaceGeometry::arrange(surface->geometry).tiles)
            if (t.id == right)
                return t.frame;
        return WorkspaceRect{};
    }();
    ASSERT_EQ(tile.height(), 38);
    // Only x is taken from the Qt rectangle, so its downward y needs no conversion; the half point
    // aims inside the pixel.
    const double middleX = frame.center().x() + 0.5;
    // The header starts at 48 - 28 = 20, so this press is at y 23.5. The button, centred on y 15,
    // covers 0 to 30 and would otherwise take it.
    click({middleX, tile.maxY() - 28 + 3.5});
    ASSERT_EQ(reports.size(), 2U) << "the press in the header drags the pane";
    EXPECT_EQ(reports[0].kind, WorkspaceDrag::pane(right));
    EXPECT_TRUE(paneAdds.empty());

    // At y 16.5 the same button is hit below the header, so the pane add runs and the report count
    // stays at two.
    click({middleX, tile.maxY() - 28 - 3.5});
    EXPECT_EQ(paneAdds, std::vector<QUuid>{right}) << "below the header the button takes it";
    EXPECT_EQ(reports.size(), 2U);
}

TEST_F(SurfaceInput, HoverHighlightsTheDividerUnderThePointerOnce)
{
    views::PaintCounter paints(*surface);

    // No button is held, and Qt delivers such moves to a widget only while mouse tracking is on.
    QTest::mouseMove(window(), qtPoint({500.5, 300.5}));
    EXPECT_EQ(surface->hoveredDivider, split);
    EXPECT_EQ(surface->cursor().shape(), Qt::SizeHorCursor);
    // Qt queues repaints, so events are processed before counting; otherwise the first highlight's
    // paint could be charged to the second move.
    QApplication::processEvents();
    const int afterFirst = paints.paints();
    QTest::mouseMove(window(), qtPoint({500.5, 310.5}));
    QApplication::processEvents();
    EXPECT_EQ(paints.paints(), afterFirst) << "the same divider again asks for no display";

    QTest::mouseMove(window(), qtPoint({100.5, 530.5}));
    EXPECT_FALSE(surface->hoveredDivider);
    EXPECT_EQ(surface->cursor().shape(), Qt::OpenHandCursor);

    QTest::mouseMove(window(), qtPoint({500.5, 300.5}));
    // The pointer never leaves the window in this test, so the leave event is sent by hand; it
    // must clear the highlight as a move off the divider does.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(surface, &leave);
    EXPECT_FALSE(surface->hoveredDivider);
}

} // namespace
} // namespace sorvan::test
