#include "SessionDesktopSupport.h"

#include "foundation/CancellationError.h"
#include "foundation/Geometry.h"
#include "foundation/LogCategories.h"
#include "localisation/ArgumentText.h"
#include "session/pipeline/WorkspaceLayoutSweep.h"

#include <cmath>
#include <ostream>

namespace sorvan::test {
namespace {

// Two applications' windows attached side by side to a Scene at (100, 200, 1000, 600) on the
// primary display.
class LayoutPassTest : public SessionDesktopTest {
protected:
    LayoutPassTest()
    {
        controller = makeController(columns({100, 200, 1000, 600}, {left, right}));
        attach(*controller, left, notes);
        attach(*controller, right, mail);
        sim().desktop().resetCallCounts();
        capture.clear();
    }

    WorkspaceRect requested(const QUuid& pane) { return *controller->accessibilityFrame(pane, controller->layout()); }

    // The pass's error; fails the test when the pass succeeds.
    WorkspaceControlError failureOf(const WorkspaceLayout& layout)
    {
        try {
            run(controller->applyLayout(layout, std::nullopt));
            ADD_FAILURE() << "the pass succeeded";
        } catch (const WorkspaceControlError& error) {
            return error;
        }
        return {};
    }

    QStringList minimumLines() const
    {
        QStringList lines;
        for (const QString& line : capture.texts(lcWorkspaceSession())) {
            if (line.startsWith(QStringLiteral("minimum pane=")))
                lines.append(line);
        }
        return lines;
    }

    const QUuid left = QUuid::createUuid();
    const QUuid right = QUuid::createUuid();
    const DesktopWindow notes = openWindow(QStringLiteral("com.example.notes"), {50, 60, 700, 560});
    const DesktopWindow mail = openWindow(QStringLiteral("com.example.mail"), {400, 80, 420, 300});
    const WorkspaceRect notesBefore{50, 60, 700, 560};
    const WorkspaceRect mailBefore{400, 80, 420, 300};
    std::shared_ptr<WorkspaceSessionController> controller;
};

TEST_F(LayoutPassTest, PlacesEveryWindowInItsPaneBelowTheHeaderInTheWindowServersSpace)
{
    const WorkspaceLayout applied = run(controller->applyLayout(controller->layout(), std::nullopt));

    EXPECT_EQ(applied, controller->layout()) << "nothing had to change";
    // The pane's window area below its header, with y measured down from the primary's top (900).
    EXPECT_EQ(frameOf(notes), (WorkspaceRect{110, 186, 484, 504}));
    EXPECT_EQ(frameOf(mail), (WorkspaceRect{606, 186, 484, 504}));
    EXPECT_EQ(controller->members().actualBounds().at(left), frameOf(notes));
    EXPECT_EQ(controller->members().actualBounds().at(right), frameOf(mail));
}

TEST_F(LayoutPassTest, ASceneOnTheDisplayAboveGetsFramesAboveThePrimarysTop)
{
    WorkspaceLayout above = controller->layout();
    above.frame = {0, 950, 1000, 600};
    run(controller->applyLayout(above, std::nullopt));
    EXPECT_EQ(frameOf(notes), (WorkspaceRect{10, -564, 484, 504}));
    EXPECT_EQ(frameOf(mail), (WorkspaceRect{506, -564, 484, 504}));
}

struct QuietCase {
    const char* name;
    bool attached;
    bool suspended;
};

void PrintTo(const QuietCase& c, std::ostream* os)
{
    *os << c.name;
}

class NothingToPlace : public LayoutPassTest, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(NothingToPlace, ReturnsTheLayoutUnchangedAndTouchesNoWindow)
{
    if (!GetParam().attached)
        controller->members().clear();
    if (GetParam().suspended) {
        controller->members().suspend(left);
        controller->members().suspend(right);
    }
    const WorkspaceLayout applied = run(controller->applyLayout(controller->layout(), std::nullopt));
    EXPECT_EQ(applied, controller->layout());
    EXPECT_EQ(frameWrites(), 0);
    EXPECT_EQ(sim().desktop().callCount(QStringLiteral("AXUIElementCopyAttributeValue(AXPosition)")), 0);
    EXPECT_TRUE(controller->members().actualBounds().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, NothingToPlace,
                         ::testing::Values(QuietCase{"NoWindows", false, false}, QuietCase{"AllSuspended", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutPassTest, ASceneWiderThanItsScreenFailsBeforeAnyWindowMoves)
{
    // On the display above, whose visible frame is 1000 × 700.
    WorkspaceLayout wide = controller->layout();
    wide.frame = {0, 950, 1200.75, 600};
    const WorkspaceControlError error = failureOf(wide);
    EXPECT_EQ(error.operation, QStringLiteral("适配分区"));
    EXPECT_EQ(error.windowID, notes.id.windowID) << "reported against the first window";
    EXPECT_EQ(error.detail, QStringLiteral("当前布局需要 1200×600，屏幕可用 1000×700；请调整排列方向或移至更大的屏幕。"));
    EXPECT_EQ(frameWrites(), 0);
    EXPECT_EQ(frameOf(notes), notesBefore);
}

// The window in the right pane ends off by the given amounts; which error the pass ends with
// ("" for none), and whether the right window could be put back.
struct ToleranceCase {
    const char* name;
    WorkspacePoint positionOffset;
    WorkspaceSize sizeShortfall;
    const char* operation;
    bool rightRestored;
};

void PrintTo(const ToleranceCase& c, std::ostream* os)
{
    *os << c.name;
}

class Tolerance : public LayoutPassTest, public ::testing::WithParamInterface<ToleranceCase> {};

TEST_P(Tolerance, AcceptsTwoPointsInPositionAndTwelveInSizeAndRestoresEveryWindowBeyond)
{
    const ToleranceCase& c = GetParam();
    const WorkspaceRect wanted = requested(right);
    sim::SimFrameBehaviour behaviour;
    behaviour.positionOffset = c.positionOffset;
    sim().desktop().setFrameBehaviour(mail.number, behaviour);
    // Capped only in the dimension that falls short, and never below the frame it goes back to.
    const auto cap = [](double wantedExtent, double shortfall) { return shortfall > 0 ? wantedExtent - shortfall : 10000; };
    sim().desktop().updateWindow(mail.number, [&](sim::SimWindow& window) {
        window.maximumSize = WorkspaceSize{cap(wanted.width(), c.sizeShortfall.width),
                                           cap(wanted.height(), c.sizeShortfall.height)};
    });

    if (std::string(c.operation).empty()) {
        run(controller->applyLayout(controller->layout(), std::nullopt));
        EXPECT_EQ(frameOf(notes), requested(left));
        return;
    }
    const WorkspaceControlError error = failureOf(controller->layout());
    EXPECT_EQ(error.operation, QString::fromUtf8(c.operation));
    EXPECT_EQ(frameOf(notes), notesBefore);
    EXPECT_EQ(controller->members().actualBounds().at(left), notesBefore);
    if (c.rightRestored) {
        EXPECT_EQ(frameOf(mail), mailBefore);
        EXPECT_EQ(controller->members().actualBounds().at(right), mailBefore);
    }
}

// A window whose position lands off keeps landing off when it is put back, so its restore
// fails too and the pass reports both.
INSTANTIATE_TEST_SUITE_P(
    Cases, Tolerance,
    ::testing::Values(ToleranceCase{"Position2PtOff", {2, -2}, {}, "", true},
                      ToleranceCase{"Size12PtSmaller", {}, {12, 12}, "", true},
                      ToleranceCase{"X2point5PtOff", {2.5, 0}, {}, "布局失败后恢复", false},
                      ToleranceCase{"Y2point5PtOff", {0, 2.5}, {}, "布局失败后恢复", false},
                      ToleranceCase{"Width12point5PtSmaller", {}, {12.5, 0}, "调整窗口大小", true},
                      ToleranceCase{"Height12point5PtSmaller", {}, {0, 12.5}, "调整窗口大小", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutPassTest, AWindowWiderThanItsPaneRaisesTheMinimumAndOnlyTheLastSweepIsVerified)
{
    const WorkspaceRect wanted = requested(right);
    sim().desktop().updateWindow(mail.number, [&](sim::SimWindow& window) {
        window.minimumSize = WorkspaceSize{wanted.width() + 30, 100};
    });

    const WorkspaceLayout applied = run(controller->applyLayout(controller->layout(), std::nullopt));

    EXPECT_EQ(applied.minimumWindowSizes.at(right), (WorkspaceSize{wanted.width() + 30, 220}));
    EXPECT_GE(applied.frame.width(), controller->layout().frame.width() + 30) << "the Scene grew around it";
    EXPECT_EQ(frameOf(mail), *controller->accessibilityFrame(right, applied));
    EXPECT_EQ(frameOf(notes), *controller->accessibilityFrame(left, applied));
    EXPECT_EQ(minimumLines(),
              QStringList{QStringLiteral("minimum pane=%1 requested=(484.0, 504.0) actual=(514.0, 504.0)")
                              .arg(right.toString(QUuid::WithoutBraces))});
}

TEST_F(LayoutPassTest, MinimumsThatGrowInEverySweepStopThePassAfterOneSweepMoreThanWindows)
{
    // Wide enough to go back to whatever minimum the window reaches.
    const WorkspaceRect mailWide{400, 80, 640, 400};
    sim().desktop().setWindowBounds(mail.number, mailWide);
    const WorkspaceRect wanted = requested(right);
    // Half a point, so that every sweep asks for a size the window does not have and writes it.
    sim().desktop().updateWindow(mail.number, [&](sim::SimWindow& window) {
        window.minimumSize = WorkspaceSize{wanted.width() + 30.5, 100};
    });
    // Whenever the window is sized to its minimum, the application raises the minimum by 30 pt.
    const ObservationToken growing = sim().desktop().observeChanges([this] {
        const std::optional<sim::SimWindow> window = sim().desktop().window(mail.number);
        if (window && window->minimumSize && window->bounds.width() == window->minimumSize->width) {
            sim().desktop().updateWindow(mail.number,
                                         [](sim::SimWindow& changed) { changed.minimumSize->width += 30; });
        }
    });

    const WorkspaceControlError error = failureOf(controller->layout());

    EXPECT_EQ(error.operation, QStringLiteral("适配分区"));
    EXPECT_EQ(error.detail, QStringLiteral("应用尺寸限制持续变化，已停止布局。"));
    EXPECT_EQ(error.windowID, notes.id.windowID);
    EXPECT_EQ(minimumLines().size(), 3) << "two windows: three sweeps";
    EXPECT_EQ(frameOf(notes), notesBefore);
    EXPECT_EQ(frameOf(mail), mailWide);
}

// A close cancels a pass that outlasts its wait: the pass stops before its next window move
// and leaves putting the windows back to the close, instead of moving them under it.
TEST_F(LayoutPassTest, ACancelledPassMovesNoWindowAfterItsCancel)
{
    run(controller->applyLayout(controller->layout(), std::nullopt));
    WorkspaceLayout moved = controller->layout();
    moved.frame = {140, 230, 1000, 600};
    const WorkspaceRect mailPlaced = frameOf(mail);
    const WorkspaceRect notesTarget = *controller->accessibilityFrame(left, moved);
    const auto pass = spawn(loop.executor(), controller->applyLayout(moved, std::nullopt));
    // Cancelled the moment its first window stands in its pane, as a close's cancel may come.
    bool cancelled = false;
    const ObservationToken watch = sim().desktop().observeChanges([&] {
        if (!cancelled && frameOf(notes) == notesTarget) {
            cancelled = true;
            pass.cancel();
        }
    });
    loop.runUntilIdle();
    ASSERT_TRUE(cancelled) << "the pass moved its first window";
    ASSERT_TRUE(pass.isFinished());
    EXPECT_THROW(pass.result(), CancellationError);
    EXPECT_EQ(frameOf(mail), mailPlaced) << "no window moves after the cancel";
}

TEST_F(LayoutPassTest, FailedRestoresAreReportedWithThePassesErrorAndEveryRestoreError)
{
    // Both applications cap their windows below the frames they had; the right one also below
    // its pane, which fails the check.
    const WorkspaceRect wanted = requested(right);
    sim().desktop().updateWindow(notes.number, [](sim::SimWindow& window) { window.maximumSize = WorkspaceSize{500, 520}; });
    sim().desktop().updateWindow(mail.number, [](sim::SimWindow& window) { window.maximumSize = WorkspaceSize{400, 280}; });

    const WorkspaceControlError error = failureOf(controller->layout());

    const QString unverified = describe(WorkspaceLayoutSweep::unverifiedError(
        {right, mail.id, wanted, WorkspaceRect{wanted.origin, WorkspaceSize{400, 280}}}));
    EXPECT_EQ(error.operation, QStringLiteral("布局失败后恢复"));
    EXPECT_EQ(error.windowID, notes.id.windowID);
    EXPECT_EQ(error.detail,
              QStringLiteral("原始错误：%1；恢复错误：%2；%3")
                  .arg(unverified,
                       refusedFrame(notes, notesBefore, {notesBefore.origin, WorkspaceSize{500, 520}}),
                       refusedFrame(mail, mailBefore, {mailBefore.origin, WorkspaceSize{400, 280}})));
}

// A Scene of one pane, to which the attach flow has just added a pane on the right for a
// window of the default size.
class InsertionTest : public SessionDesktopTest {
protected:
    InsertionTest()
    {
        previous = columns({100, 300, 920, 420}, {left});
        controller = makeController(previous);
        attach(*controller, left, notes);
        attach(*controller, added, mail);
    }

    const QUuid left = QUuid::createUuid();
    const QUuid added = QUuid::createUuid();
    const DesktopWindow notes = openWindow(QStringLiteral("com.example.notes"), {50, 60, 700, 560});
    const DesktopWindow mail = openWindow(QStringLiteral("com.example.mail"), {400, 80, 640, 400});
    WorkspaceLayout previous;
    std::shared_ptr<WorkspaceSessionController> controller;
};

TEST_F(InsertionTest, AnInsertedPaneWhoseWindowNeedsMoreRoomIsPlacedAgainFromTheLayoutBefore)
{
    const WorkspaceRect visible = controller->visibleFrame(previous.frame);
    const WorkspaceSize defaultSize{400, 220};
    ASSERT_EQ(previous.preferredPlacement(defaultSize, left, visible), WorkspacePlacement::right);
    WorkspaceLayout inserted = previous;
    inserted.insertPane(added, left, WorkspacePlacement::right);
    // 1000 pt wide does not fit on the right of the 900 pt pane within 1440 pt.
    sim().desktop().updateWindow(mail.number, [](sim::SimWindow& window) { window.minimumSize = WorkspaceSize{1000, 100}; });

    const WorkspaceLayout applied =
        run(controller->applyLayout(inserted, WorkspacePaneInsertion{added, left, previous}));

    const WorkspaceNode::Split* split = applied.root->asSplit();
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->axis, WorkspaceAxis::rows) << "placed below instead";
    EXPECT_EQ(applied.root->paneIDs(), (std::vector<QUuid>{left, added}));
    EXPECT_EQ(applied.minimumWindowSizes.at(added), (WorkspaceSize{1000, 220}));
    EXPECT_EQ(frameOf(mail), *controller->accessibilityFrame(added, applied));
    EXPECT_EQ(frameOf(notes), *controller->accessibilityFrame(left, applied));
}

TEST_F(InsertionTest, WithoutAnInsertionRecordTheGrownPaneKeepsItsSide)
{
    WorkspaceLayout inserted = previous;
    inserted.insertPane(added, left, WorkspacePlacement::right);
    sim().desktop().updateWindow(mail.number, [](sim::SimWindow& window) { window.minimumSize = WorkspaceSize{500, 100}; });

    const WorkspaceLayout applied = run(controller->applyLayout(inserted, std::nullopt));

    EXPECT_EQ(applied.root->asSplit()->axis, WorkspaceAxis::columns);
    EXPECT_EQ(frameOf(mail), *controller->accessibilityFrame(added, applied));
}

} // namespace
} // namespace sorvan::test
