#include "SessionDesktopSupport.h"
#include "SessionTestSupport.h"
#include "../pipeline/HeldBatches.h"

#include "foundation/CancellationError.h"
#include "foundation/LogCategories.h"
#include "session/pipeline/WorkspaceDragDiagnostics.h"
#include "session/pipeline/WorkspaceLiveMoveQueue.h"
#include "session/pipeline/WorkspaceRunLoopMode.h"
#include "session/views/WorkspaceSurface.h"

#include <QLabel>

#include <algorithm>
#include <stdexcept>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

// An application that shows each new position of its window 300 ms after the write.
sim::SimFrameBehaviour movesLate()
{
    sim::SimFrameBehaviour behaviour;
    behaviour.position = sim::SimWriteTiming::afterTime(300ms);
    return behaviour;
}

// Two windows laid out side by side in a Scene at (100, 200, 1000, 600); the live moves go
// through a batch move that records them and moves the windows on the desktop, or fails.
class LayoutRequestsTest : public SessionDesktopTest {
protected:
    LayoutRequestsTest()
    {
        batchMove = [this](std::vector<WorkspaceWindowMove> moves, QString, std::int64_t) -> Task<WorkspaceMoveObservation> {
            batches.push_back(moves);
            if (held) {
                const WorkspaceLiveMoveQueue::BatchMove hold = held->move();
                co_return co_await hold(std::move(moves), QString(), 0);
            }
            // A failing batch fails after the moves, as one whose last window vanished would.
            for (const auto& [window, origin] : moves) {
                const std::uint32_t number = window == notes.id ? notes.number : mail.number;
                const WorkspaceRect now = frameOf(window == notes.id ? notes : mail);
                sim().desktop().setWindowBounds(number, {origin, now.size});
            }
            if (moveFails)
                throw std::runtime_error("window vanished");
            co_return WorkspaceMoveObservation{};
        };
        controller = makeController(columns({100, 200, 1000, 600}, {left, right}));
        controller->buildPanels();
        attach(*controller, left, notes);
        attach(*controller, right, mail);
        controller->appliedLayout() = run(controller->applyLayout(controller->layout(), std::nullopt));
        controller->layout() = *controller->appliedLayout();
        capture.clear();
    }

    std::shared_ptr<WorkspaceDragDiagnostics> trace()
    {
        return WorkspaceDragDiagnostics::create(2, clock, std::make_shared<WorkspaceRunLoopMode>(MainExecutor(loop.executor())));
    }

    WorkspaceRect requested(const QUuid& pane, const WorkspaceLayout& layout)
    {
        return *controller->accessibilityFrame(pane, layout);
    }

    WorkspaceLayout movedBy(double dx, double dy) const
    {
        WorkspaceLayout moved = controller->layout();
        moved.frame.origin = {moved.frame.origin.x + dx, moved.frame.origin.y + dy};
        return moved;
    }

    // Every window gets a new size, which the pass writes (it skips sizes it already gave).
    WorkspaceLayout widenedBy(double dx) const
    {
        WorkspaceLayout wider = controller->layout();
        wider.frame.size.width += dx;
        return wider;
    }

    const QUuid left = QUuid::createUuid();
    const QUuid right = QUuid::createUuid();
    const DesktopWindow notes = openWindow(QStringLiteral("com.example.notes"), {50, 60, 700, 560});
    const DesktopWindow mail = openWindow(QStringLiteral("com.example.mail"), {400, 80, 420, 300});
    std::vector<std::vector<WorkspaceWindowMove>> batches;
    bool moveFails = false;
    // When made, every batch waits at its gate.
    std::optional<HeldBatches> held;
    std::shared_ptr<WorkspaceSessionController> controller;
};

TEST_F(LayoutRequestsTest, AMoveOfTheAppliedShapeIsSentToTheQueueAtOnceWithoutASuspendedPane)
{
    controller->members().suspend(right);
    const std::uint64_t generation = controller->layoutQueue().generation();
    const WorkspacePoint before = requested(left, controller->layout()).origin;
    controller->layout() = movedBy(40, -30);
    controller->requestLayout(true, std::nullopt);

    EXPECT_FALSE(controller->operation().layoutTask()) << "no task for a live translation";
    EXPECT_FALSE(controller->layoutQueue().pendingLayout());
    EXPECT_EQ(controller->layoutQueue().generation(), generation);
    loop.runUntilIdle();
    ASSERT_EQ(batches.size(), 1U);
    ASSERT_EQ(batches.front().size(), 1U) << "the suspended pane's window stays";
    EXPECT_EQ(batches.front().front().first, notes.id);
    // Down 30 pt in the layout's space is 30 pt further down in the window server's.
    EXPECT_EQ(batches.front().front().second, (WorkspacePoint{before.x + 40, before.y + 30}));
    EXPECT_EQ(frameOf(notes), requested(left, controller->layout())) << "moved, its size kept";
}

TEST_F(LayoutRequestsTest, WithoutScreensTheOriginsFlipAgainstAHeightOfZero)
{
    WorkspaceSessionServices screenless = services();
    screenless.screens = std::make_shared<FakeScreens>();
    const auto bare =
        WorkspaceSessionController::create(QUuid::createUuid(), access, screenless, QStringLiteral("Scene"), controller->layout());
    attach(*bare, left, notes);
    bare->appliedLayout() = controller->layout();
    bare->layout() = movedBy(40, -30);
    // Where the primary display, 900 pt high, puts the window.
    const WorkspacePoint onPrimary = requested(left, bare->layout()).origin;
    bare->requestLayout(true, std::nullopt);
    loop.runUntilIdle();
    ASSERT_EQ(batches.size(), 1U);
    EXPECT_EQ(batches.front().front().second, (WorkspacePoint{onPrimary.x, onPrimary.y - 900}));
}

TEST_F(LayoutRequestsTest, WithoutAnAppliedLayoutAMoveBecomesAFullPass)
{
    controller->appliedLayout().reset();
    controller->layout() = movedBy(40, -30);
    controller->requestLayout(true, std::nullopt);
    EXPECT_TRUE(controller->operation().layoutTask());
    loop.runFor(5s);

    EXPECT_TRUE(batches.empty());
    EXPECT_EQ(controller->appliedLayout(), controller->layout());
    EXPECT_EQ(frameOf(notes), requested(left, controller->layout()));
    EXPECT_EQ(frameOf(mail), requested(right, controller->layout()));
    EXPECT_FALSE(controller->operation().layoutTask());
    EXPECT_TRUE(capture.texts(lcWorkspaceSession()).join('\n').contains(QStringLiteral("settled"))) << "no drag: settled";
}

TEST_F(LayoutRequestsTest, FullRequestsCoalesceAndOnlyTheNewestRuns)
{
    const auto drag = trace();
    const std::uint64_t generation = controller->layoutQueue().generation();
    WorkspaceLayout last;
    for (int step = 1; step <= 3; ++step) {
        controller->layout() = movedBy(0, -10);
        last = controller->layout();
        controller->requestLayout(false, WorkspaceDragEvent{drag, step, 0, 0});
    }
    EXPECT_EQ(drag->coalesced, 2);
    EXPECT_EQ(controller->layoutQueue().generation(), generation + 3) << "each full request voids the live moves";
    sim().desktop().resetCallCounts();
    loop.runFor(5s);

    EXPECT_EQ(controller->layoutQueue().generation(), generation + 4) << "and the one pass once more";
    EXPECT_EQ(controller->appliedLayout(), last);
    EXPECT_EQ(frameOf(notes), requested(left, last));
    EXPECT_EQ(drag->completed, 1) << "one pass";
    EXPECT_TRUE(drag->metrics().contains(QStringLiteral("full_layout_ms")));
}

TEST_F(LayoutRequestsTest, DraggingOnDuringAFullPassKeepsTheNewerLayoutWithTheLearnedMinimumAndRunsAgain)
{
    // The pass takes a while: the notes window shows its new position 300 ms late; it also
    // needs 20 pt more than its pane in the wider Scene.
    sim().desktop().setFrameBehaviour(notes.number, movesLate());
    sim().desktop().updateWindow(notes.number, [](sim::SimWindow& window) { window.minimumSize = WorkspaceSize{514, 300}; });
    const WorkspaceLayout first = widenedBy(10);
    controller->layout() = first;
    controller->requestLayout(false, std::nullopt);
    loop.runFor(100ms);
    ASSERT_TRUE(controller->operation().layoutTask()) << "the pass is still running";

    const auto drag = trace();
    controller->layout() = movedBy(60, 0);
    const WorkspacePoint dragged = controller->layout().frame.origin;
    controller->requestLayout(true, WorkspaceDragEvent{drag, 1, 0, 0});
    EXPECT_TRUE(controller->layoutQueue().pendingLayout()) << "queued behind the pass";
    loop.runFor(10s);

    ASSERT_TRUE(controller->appliedLayout());
    EXPECT_EQ(controller->layout().frame.origin, dragged) << "the drag's origin is kept";
    EXPECT_EQ(controller->layout().minimumWindowSizes, controller->appliedLayout()->minimumWindowSizes)
        << "learned minimums merged";
    EXPECT_NE(controller->layout().minimumWindowSizes, first.minimumWindowSizes);
    EXPECT_EQ(frameOf(mail).origin, requested(right, controller->layout()).origin) << "followed the drag";
    EXPECT_FALSE(controller->operation().layoutTask());
    EXPECT_FALSE(controller->layoutQueue().pendingLayout());
}

TEST_F(LayoutRequestsTest, AFailedPassPutsTheAppliedLayoutBackAndDropsTheRequestsMadeMeanwhile)
{
    const WorkspaceLayout applied = *controller->appliedLayout();
    sim().desktop().setFrameBehaviour(notes.number, movesLate());
    sim().desktop().updateWindow(mail.number, [](sim::SimWindow& window) { window.maximumSize = WorkspaceSize{300, 200}; });
    controller->layout() = widenedBy(10);
    controller->requestLayout(false, std::nullopt);
    loop.runFor(100ms);
    ASSERT_TRUE(controller->operation().layoutTask());
    controller->layout() = widenedBy(10);
    controller->requestLayout(false, std::nullopt);
    loop.runFor(10s);

    EXPECT_EQ(controller->layout(), applied);
    EXPECT_EQ(controller->appliedLayout(), applied);
    EXPECT_FALSE(controller->layoutQueue().pendingLayout());
    EXPECT_FALSE(controller->operation().layoutTask());
    EXPECT_EQ(sessionErrors().size(), 1) << sessionErrors().join('\n').toStdString();
    EXPECT_FALSE(controller->surface()->status()->isHidden());
}

TEST_F(LayoutRequestsTest, RequestsWhileBusyAreIgnored)
{
    controller->operation().begin();
    controller->layout() = movedBy(0, -50);
    controller->requestLayout(false, std::nullopt);
    controller->requestLayout(true, std::nullopt);
    loop.runFor(1s);
    EXPECT_FALSE(controller->operation().layoutTask());
    EXPECT_FALSE(controller->layoutQueue().pendingLayout());
    EXPECT_TRUE(batches.empty());
}

TEST_F(LayoutRequestsTest, TheReleasesPassSettlesTheTrace)
{
    const auto drag = trace();
    drag->inputEnded = true;
    controller->layout() = movedBy(0, -50);
    controller->requestLayout(false, WorkspaceDragEvent{drag, 3, 0, 0});
    loop.runFor(5s);
    EXPECT_TRUE(drag->isFinished());
    EXPECT_TRUE(capture.texts(lcWorkspaceDragTiming()).join('\n').contains(QStringLiteral("reason=settled")));
}

// What still ran the moment a quiesce returned.
struct QuiesceEnd {
    bool ended = false;
    bool workerRunning = false;
    long batchesUnderWay = 0;
};

Task<void> quiesceAndLook(std::shared_ptr<WorkspaceSessionController> controller, const HeldBatches* held,
                          QuiesceEnd* end)
{
    co_await controller->quiesceLiveMoves();
    const std::optional<TaskHandle<void>> worker = controller->liveMoves()->worker();
    end->workerRunning = worker && !worker->isFinished();
    end->batchesUnderWay = std::ranges::count_if(held->started, [](const auto& batch) { return !batch->gate.isOpen(); });
    end->ended = true;
}

TEST_F(LayoutRequestsTest, AQuiesceDuringASlowPassReturnsOnlyOnceNoBatchMovesWindows)
{
    held.emplace(clock);
    // The pass takes a while: the notes window shows its new position 300 ms late.
    sim().desktop().setFrameBehaviour(notes.number, movesLate());
    controller->layout() = widenedBy(10);
    controller->requestLayout(false, std::nullopt);
    loop.runFor(100ms);
    ASSERT_TRUE(controller->operation().layoutTask()) << "the pass is still running";
    // The user drags on: the move waits behind the pass.
    controller->layout() = movedBy(60, 0);
    controller->requestLayout(true, std::nullopt);
    ASSERT_TRUE(controller->layoutQueue().pendingLayout());

    QuiesceEnd end;
    spawn(loop.executor(), quiesceAndLook(controller, &*held, &end));
    loop.runFor(10s);
    // Whatever batch began is let through, so that a quiesce waiting for it can end.
    for (const auto& batch : held->started)
        batch->gate.open();
    loop.runFor(10s);

    ASSERT_TRUE(end.ended);
    EXPECT_FALSE(end.workerRunning) << "the worker had ended";
    EXPECT_EQ(end.batchesUnderWay, 0) << "no batch was moving windows";
    EXPECT_FALSE(controller->operation().layoutTask());
}

TEST_F(LayoutRequestsTest, ACancelledQuiesceEndsAtOnceWithItsCancellationAndThePassRunsOn)
{
    sim().desktop().setFrameBehaviour(notes.number, movesLate());
    controller->layout() = widenedBy(10);
    controller->requestLayout(false, std::nullopt);
    loop.runFor(100ms);
    ASSERT_TRUE(controller->operation().layoutTask());
    const TaskHandle<void> quiescing = spawn(loop.executor(), controller->quiesceLiveMoves());
    loop.runFor(10ms);
    ASSERT_FALSE(quiescing.isFinished()) << "waiting for the pass";

    quiescing.cancel();
    loop.runFor(10ms);
    ASSERT_TRUE(quiescing.isFinished());
    EXPECT_THROW(quiescing.result(), CancellationError);
    EXPECT_TRUE(controller->operation().layoutTask()) << "the pass runs on";
    loop.runFor(10s);
    EXPECT_EQ(controller->appliedLayout(), controller->layout());
}

TEST_F(LayoutRequestsTest, ARestoreStartedBeforeAQueuedPassKeepsItsHandleAndAQuiesceWaitsForIt)
{
    const WorkspaceLayout applied = *controller->appliedLayout();
    // The restore takes a while: the notes window, moved by the batch that failed, shows each
    // new position 300 ms late.
    sim().desktop().setFrameBehaviour(notes.number, movesLate());
    sim().desktop().setWindowBounds(notes.number, frameOf(notes).offsetBy(80, 0));
    // A move of another shape is queued for a layout task; before it begins, the failure of a
    // batch of the same generation arrives and starts the restore.
    controller->layout() = widenedBy(10);
    controller->requestLayout(true, std::nullopt);
    ASSERT_TRUE(controller->operation().layoutTask());
    WorkspaceLiveMoveResponse failure;
    failure.request.generation = controller->layoutQueue().generation();
    failure.request.entries = {{left, notes.id}};
    failure.result = std::make_exception_ptr(std::runtime_error("window vanished"));
    controller->receiveLiveMoves(failure);
    loop.runFor(100ms);
    ASSERT_TRUE(controller->operation().busy()) << "the restore is running";
    EXPECT_TRUE(controller->operation().layoutTask()) << "the restore's handle";

    run(controller->quiesceLiveMoves());
    EXPECT_FALSE(controller->operation().busy()) << "the quiesce waited for the restore";
    EXPECT_EQ(frameOf(notes), requested(left, applied));
    EXPECT_FALSE(controller->operation().layoutTask());
}

// A live move fails; the restore puts the windows back to the applied layout, or fails too.
struct RestoreCase {
    const char* name;
    bool restoreFails;
};

void PrintTo(const RestoreCase& c, std::ostream* os)
{
    *os << c.name;
}

class MoveFailureRestore : public LayoutRequestsTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(MoveFailureRestore, PutsTheWindowsBackGivesTheSessionBackAndClosesTheTrace)
{
    const WorkspaceLayout applied = *controller->appliedLayout();
    const auto drag = trace();
    controller->drags().setDiagnostics(drag);
    controller->drags().setDragStart(WorkspaceSessionDrags::DragStart{{}, applied, WorkspaceDrag::move()});
    moveFails = true;
    if (GetParam().restoreFails) {
        sim().desktop().setWindowBounds(mail.number, {400, 80, 420, 300});
        sim().desktop().updateWindow(mail.number, [](sim::SimWindow& window) { window.maximumSize = WorkspaceSize{420, 300}; });
    }
    controller->layout() = movedBy(80, 0);
    controller->requestLayout(true, WorkspaceDragEvent{drag, 1, 0, 0});
    loop.runFor(10s);

    ASSERT_EQ(batches.size(), 1U);
    EXPECT_FALSE(controller->operation().busy());
    EXPECT_FALSE(controller->operation().layoutTask());
    EXPECT_FALSE(controller->drags().dragStart());
    EXPECT_TRUE(drag->isFinished());
    EXPECT_TRUE(capture.texts(lcWorkspaceDragTiming()).join('\n').contains(QStringLiteral("reason=move-failed")));
    EXPECT_EQ(controller->layout().frame, applied.frame) << "the panel sits over its windows again";
    const QStringList errors = sessionErrors();
    ASSERT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
    if (!GetParam().restoreFails) {
        EXPECT_EQ(frameOf(notes), requested(left, applied));
        EXPECT_EQ(frameOf(mail), requested(right, applied));
        EXPECT_TRUE(errors.front().contains(QStringLiteral("window vanished")));
        return;
    }
    EXPECT_TRUE(errors.front().contains(QStringLiteral("移动失败后恢复")));
    EXPECT_TRUE(errors.front().contains(QStringLiteral("原始错误：window vanished；恢复错误：")));
    EXPECT_TRUE(errors.front().contains(QStringLiteral("Sorvan")));
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveFailureRestore,
                         ::testing::Values(RestoreCase{"Restored", false}, RestoreCase{"RestoreFails", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
