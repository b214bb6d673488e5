/*
 * Tests how the picker's pointer tracker finds the cell under the pointer, reports changes and
 * writes its trace. refresh() gives it the cell frames, the current selection and a callback;
 * mouse events and changed frames then make it read the pointer and hit-test. The tests watch two
 * outputs, the reported cells and the lines in the hover log. Deferred Qt work runs in
 * processEvents(), while the trace timer moves only when the virtual loop is run, so a test must
 * drive both.
 */
#include "PickerTestSupport.h"

#include "foundation/LogCapture.h"
#include "layout-picker/views/WindowLayoutPointerTracker.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRegularExpression>

#include <ostream>

namespace sorvan {
namespace {

using Selection = std::optional<WindowLayoutSelection>;

const WindowLayoutSelection left{WindowLayoutTemplate::twoColumns, 0};
const WindowLayoutSelection right{WindowLayoutTemplate::twoColumns, 1};

// Two cells 3 apart, as in a tile: [10, 56.5) and [59.5, 106) across, [10, 70) down.
WindowLayoutPointerTracker::Frames twoCells()
{
    return {{left, QRectF(10, 10, 46.5, 60)}, {right, QRectF(59.5, 10, 46.5, 60)}};
}

struct HitCase {
    const char* name;
    QPointF point;
    Selection cell;
};

void PrintTo(const HitCase& c, std::ostream* out)
{
    *out << c.name;
}

// Needs no window: the tracker is given frames and asked about points directly.
class PointerHitTest : public PickerViewTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(PointerHitTest, FindsTheCellThatHoldsThePoint)
{
    WindowLayoutPointerTracker tracker(services().clock, loop.executor());
    tracker.refresh(twoCells(), std::nullopt, [](Selection) {});
    EXPECT_EQ(tracker.cellAtPoint(GetParam().point), GetParam().cell);
}

// Cells include their minimum edges and exclude their maximum ones. So x = 10 hits the left cell
// but x = 56.5 does not, and y = 69.9 still hits while y = 70 misses.
INSTANTIATE_TEST_SUITE_P(Cases, PointerHitTest,
                         ::testing::Values(HitCase{"InsideTheLeftCell", {30, 40}, left},
                                           HitCase{"OnTheLeftCellsMinimumEdges", {10, 10}, left},
                                           HitCase{"OnTheLeftCellsMaximumEdge", {56.5, 40}, std::nullopt},
                                           HitCase{"InTheGapBetweenCells", {58, 40}, std::nullopt},
                                           HitCase{"InTheTilesMargin", {8, 40}, std::nullopt},
                                           HitCase{"BelowTheCells", {30, 70}, std::nullopt},
                                           HitCase{"InsideTheRightCell", {59.5, 69.9}, right}),
                         [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

// A popup-like window with the tracker over all of it and a child the pointer's events reach.
class PointerTracking : public PickerViewTest {
protected:
    // The target is created after the tracker and covers it, so events go to a sibling; the
    // tracker has to pick them up through the window.
    void SetUp() override
    {
        window.resize(120, 80);
        tracker = new WindowLayoutPointerTracker(services().clock, loop.executor(), &window);
        tracker->setGeometry(0, 0, 120, 80);
        target = new QWidget(&window);
        target->setGeometry(0, 0, 120, 80);
        // Evaluated at each reading, so a test can move the pointer without any event by assigning
        // to the pointer member.
        tracker->setPointerPosition([this] { return window.mapToGlobal(pointer); });
        tracker->refresh(twoCells(), std::nullopt, [this](Selection cell) { reports.push_back(cell); });
    }

    // The pointer is updated before the event is sent, so that the tracker reads the new position
    // while handling it.
    void moveTo(QPoint point, QWidget* receiver = nullptr)
    {
        pointer = point;
        QWidget* to = receiver ? receiver : target;
        QMouseEvent move(QEvent::MouseMove, QPointF(point), QPointF(to->mapToGlobal(point)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(to, &move);
    }

    QStringList lines(const LogCapture& capture, const QString& prefix) const
    {
        // The prefix becomes part of a regular expression anchored at the start of the line, so
        // special characters in it would be treated as a pattern.
        return capture.texts(lcLayoutHover()).filter(QRegularExpression(QLatin1Char('^') + prefix));
    }

    QWidget window;
    WindowLayoutPointerTracker* tracker = nullptr;
    QWidget* target = nullptr;
    // Starts outside both cells, so showing the window reports nothing by itself.
    QPoint pointer{1, 1};
    std::vector<Selection> reports;
};

TEST_F(PointerTracking, ReportsACellWhenThePointerEntersItAndNotWhileItStays)
{
    window.show();
    QApplication::processEvents();
    // Five moves give three reports: left on entry, none in the gap, then right. The second and
    // fourth moves stay where they were and add nothing.
    moveTo({20, 20});
    moveTo({30, 40});
    moveTo({58, 40});  // the gap
    moveTo({57, 41});
    moveTo({80, 40});
    EXPECT_EQ(reports, (std::vector<Selection>{left, std::nullopt, right}));
    EXPECT_EQ(tracker->selected(), right);
}

TEST_F(PointerTracking, AnEventOfAnotherWindowIsTracedButMovesNothing)
{
    window.show();
    QApplication::processEvents();
    QWidget other;
    other.resize(50, 50);
    other.show();
    const LogCapture capture;
    // The pointer member still maps to a point inside the left cell of the tracked window, so it
    // is the event's foreign window, not its position, that keeps reports empty.
    moveTo({30, 40}, &other);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(lines(capture, QStringLiteral("route source=local")).size(), 1);
}

TEST_F(PointerTracking, ClosingWithACellHighlightedReportsNoneOnceAndStopsListening)
{
    window.show();
    QApplication::processEvents();
    moveTo({30, 40});
    // Hiding reports none for the highlighted cell. The event loop is run twice to show that the
    // report is not repeated, and the move afterwards must go unheard.
    window.hide();
    QApplication::processEvents();
    QApplication::processEvents();
    moveTo({80, 40});
    EXPECT_EQ(reports, (std::vector<Selection>{left, std::nullopt}));
}

TEST_F(PointerTracking, ChangedFramesAreHitTestedOnceWhenTheLoopTurns)
{
    window.show();
    QApplication::processEvents();
    const LogCapture capture;
    // Moves the pointer without an event, so the only reason for a hit test is the change of
    // frames.
    pointer = {80, 40};
    auto swapped = twoCells();
    std::swap(swapped[0].second, swapped[1].second);
    // With the frames swapped, x = 80 would hit the left cell; the second refresh puts them back.
    // The single report of right shows that only the latest frames are tested when the loop turns.
    tracker->refresh(swapped, std::nullopt, [this](Selection cell) { reports.push_back(cell); });
    tracker->refresh(twoCells(), std::nullopt, [this](Selection cell) { reports.push_back(cell); });
    EXPECT_TRUE(reports.empty()) << "nothing before the loop turns";
    QApplication::processEvents();
    EXPECT_EQ(lines(capture, QStringLiteral("pointer source=layout")).size(), 1);
    EXPECT_EQ(reports, (std::vector<Selection>{right}));

    // The same frames again: traced, but not hit-tested again.
    const LogCapture again;
    // Passes right as the selection, which is what the tracker already holds, so neither the
    // frames nor the selection gives it a reason to test again.
    tracker->refresh(twoCells(), right, [this](Selection cell) { reports.push_back(cell); });
    QApplication::processEvents();
    EXPECT_EQ(lines(again, QStringLiteral("route source=view-update")).size(), 1);
    EXPECT_TRUE(lines(again, QStringLiteral("pointer ")).isEmpty());
}

// The picker's cells render one after another as it opens: a burst of identical view updates
// is one route line, not one per cell.
TEST_F(PointerTracking, ABurstOfIdenticalViewUpdatesIsTracedOnce)
{
    window.show();
    QApplication::processEvents();
    // Sets a different selection first, so the first update of the burst differs from the last one
    // traced and must be logged.
    tracker->refresh(twoCells(), right, [](Selection) {});
    QApplication::processEvents();
    const LogCapture capture;
    for (int cell = 0; cell < 16; ++cell)
        tracker->refresh(twoCells(), std::nullopt, [](Selection) {});
    EXPECT_EQ(lines(capture, QStringLiteral("route source=view-update")).size(), 1);
    // The same update is logged again after 100 ms of virtual time, so what suppresses a repeat is
    // recent identical content, not identical content alone.
    loop.runFor(std::chrono::milliseconds(100));
    tracker->refresh(twoCells(), std::nullopt, [](Selection) {});
    EXPECT_EQ(lines(capture, QStringLiteral("route source=view-update")).size(), 2) << "a moment later it is traced";
}

// The timer looks every quarter second; a pointer at rest is traced once, not at every look.
TEST_F(PointerTracking, TracesWhatChangedAtTheQuarterSecondLooksWhileShownAndSwitchesOnMouseMoves)
{
    // Without mouse tracking Qt sends moves only while a button is held, so the tracker must
    // switch it on once the window is shown.
    EXPECT_FALSE(window.hasMouseTracking());
    const LogCapture capture;
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(window.hasMouseTracking());
    EXPECT_TRUE(target->hasMouseTracking()) << "moves without a button reach the widgets under the pointer";
    EXPECT_EQ(lines(capture, QStringLiteral("popover-input ")).size(), 1);
    EXPECT_EQ(lines(capture, QStringLiteral("diagnostic-version=unified-routing-3")).size(), 1);

    // One second covers four looks, yet the resting pointer yields a single line.
    loop.runFor(std::chrono::milliseconds(1000));
    EXPECT_EQ(lines(capture, QStringLiteral("route source=stationary")).size(), 1) << "the pointer rests";
    // Moved without an event this window sees: the next look traces it.
    pointer = {80, 40};
    // Exactly one more look, enough to notice the changed position.
    loop.runFor(std::chrono::milliseconds(250));
    EXPECT_EQ(lines(capture, QStringLiteral("route source=stationary x=80")).size(), 1);
    tracker->refresh(twoCells(), std::nullopt, [](Selection) {});
    EXPECT_EQ(lines(capture, QStringLiteral("popover-input ")).size(), 1) << "switched on once";

    window.hide();
    QApplication::processEvents();
    // The pointer changes again, so a timer still running would have something new to trace; the
    // count must stay at the two lines from before.
    pointer = {20, 20};
    loop.runFor(std::chrono::milliseconds(1000));
    EXPECT_EQ(lines(capture, QStringLiteral("route source=stationary")).size(), 2) << "the timer went with the window";
}

TEST_F(PointerTracking, TheTraceTimerEndsWithTheTracker)
{
    window.show();
    QApplication::processEvents();
    // Deleting a child widget takes it out of its parent, so the window does not delete it a
    // second time. A timer that outlived the tracker would fire during the second that follows.
    delete tracker;
    const LogCapture capture;
    loop.runFor(std::chrono::milliseconds(1000));
    EXPECT_TRUE(capture.texts(lcLayoutHover()).isEmpty());
}

TEST(PointerTraceText, NamesTheTemplateAndTheCell)
{
    EXPECT_EQ(WindowLayoutPointerTracker::traceText(std::nullopt), QStringLiteral("none"));
    // The text is the template's name and the cell's index counted from 0, so the fourth cell
    // reads as 3.
    EXPECT_EQ(WindowLayoutPointerTracker::traceText(WindowLayoutSelection{WindowLayoutTemplate::fourEqual, 3}),
              QStringLiteral("fourEqual:3"));
}

} // namespace
} // namespace sorvan
