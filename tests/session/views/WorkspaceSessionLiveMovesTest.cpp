/*
 * Feeds hand-built live-move responses to a session's `receiveLiveMoves` and checks what becomes
 * of the members' frames, the drag trace's metrics, the log and, after a failure, the restore. The
 * fixture sets generation 4 on the layout queue and `success` stamps the same number on its
 * responses, so a response is current only while the two agree. Times are offsets from the
 * session's virtual clock, so durations are chosen rather than measured. The tests that go through
 * the move queue or the restore must also run the loop, since that work finishes only there.
 */
#include "SessionTestSupport.h"

#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
#include "foundation/VirtualClock.h"
#include "session/pipeline/WorkspaceDragDiagnostics.h"
#include "session/pipeline/WorkspaceLiveMoveQueue.h"
#include "session/pipeline/WorkspaceRunLoopMode.h"
#include "session/views/WorkspaceSurface.h"

#include <QLabel>

#include <stdexcept>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

// A session with its panels built (uptime 1001 s), two panes and one traced drag.
class LiveMovesTest : public SessionTest {
protected:
    LiveMovesTest()
    {
        // Advanced before the trace is created, so the half second before a first progress report
        // counts from this moment.
        loop.clock().advanceTo(1s);
        controller = makeController(twoPanes(left, right));
        controller->buildPanels();
        // Must equal the generation in `success`; with any other number the responses would be
        // dropped as stale.
        controller->layoutQueue().setGeneration(4);
        trace = WorkspaceDragDiagnostics::create(
            2, clock, std::make_shared<WorkspaceRunLoopMode>(MainExecutor(loop.executor())));
        // Forgets what building the session logged, so a test can assert that a delivery logs
        // nothing at all.
        capture.clear();
    }

    // The session's clock.
    double now() { return clock->uptime(); }

    // A success of the current generation for both panes, submitted `ago` seconds before
    // now, with the left window read back at (10, 20, 800, 600) and the right one missing.
    WorkspaceLiveMoveResponse success(double ago, bool traced = true)
    {
        // The times run in the order of a real delivery. With `ago` 0.010, in ms before now:
        // waiting since 14, submitted 10, worker started 8, access started 7, access finished 0.5.
        // The last is fixed, so `ago` must stay well above 0.0035 or the access would end before
        // it starts.
        WorkspaceLiveMoveResponse response;
        response.request.generation = 4;
        response.request.entries = {{left, leftWindow}, {right, rightWindow}};
        // Without an event the response belongs to no drag, and the session has no trace to record
        // into or name in a log line.
        if (traced)
            response.request.event = WorkspaceDragEvent{trace, 7, now() - 0.050, now() - 0.045};
        response.request.submittedAt = now() - ago;
        response.waitingSince = now() - ago - 0.004;
        response.workerStartedAt = now() - ago + 0.002;
        response.producerCompleted = 3;
        response.uiCoalesced = 1;
        response.uiWaitingSince = now() - 0.001;
        WorkspaceMoveObservation observation;
        // `rightWindow` gets no entry although the request names it: that is how a window that
        // could not be read back appears.
        observation.bounds[leftWindow] = {10, 20, 800, 600};
        observation.startedAt = now() - ago + 0.003;
        observation.finishedAt = now() - 0.0005;
        observation.windows = {WorkspaceMoveTiming{leftWindow, 1.5, 2.5, 3.5, 0.25}};
        response.result = observation;
        return response;
    }

    // Picks the slow-access lines out of the session's category, so other lines logged there do
    // not disturb the count.
    QStringList slowLines() const
    {
        QStringList lines;
        for (const QString& line : capture.texts(lcWorkspaceSession())) {
            if (line.startsWith(QStringLiteral("drag-timing slow-access")))
                lines.append(line);
        }
        return lines;
    }

    LogCapture capture;
    const QUuid left = QUuid::createUuid();
    const QUuid right = QUuid::createUuid();
    // The panes and windows are initialised before the constructor body, which already needs both
    // pane ids for the layout.
    const WorkspaceWindowID leftWindow = window(QStringLiteral("com.example.a"), QStringLiteral("A"), {}, 1).id;
    const WorkspaceWindowID rightWindow = window(QStringLiteral("com.example.b"), QStringLiteral("B"), {}, 2).id;
    std::shared_ptr<WorkspaceSessionController> controller;
    std::shared_ptr<WorkspaceDragDiagnostics> trace;
};

TEST_F(LiveMovesTest, AStaleGenerationChangesAndLogsNothing)
{
    // A current success would erase this entry, as its observation lacks the right window; its
    // survival shows that the response was not applied.
    controller->members().setActualBounds(right, {1, 2, 3, 4});
    // Traced and 40 ms old, so it would add metrics and a slow-access line if the generation check
    // came too late.
    WorkspaceLiveMoveResponse response = success(0.040);
    response.request.generation = 3;
    controller->receiveLiveMoves(response);

    EXPECT_EQ(controller->members().actualBounds().size(), 1U);
    EXPECT_EQ(controller->members().actualBounds().at(right), (WorkspaceRect{1, 2, 3, 4}));
    EXPECT_TRUE(trace->metrics().empty());
    EXPECT_TRUE(trace->runLoopModes().empty());
    EXPECT_EQ(trace->completed, 0);
    EXPECT_TRUE(capture.records().empty());
}

TEST_F(LiveMovesTest, ASuccessTakesTheReadFramesAndDropsAMissingWindow)
{
    // An old frame for the window that the response fails to read back: it has to go, not linger
    // as if still true.
    controller->members().setActualBounds(right, {1, 2, 3, 4});
    controller->receiveLiveMoves(success(0.010, false));

    EXPECT_EQ(controller->members().actualBounds().size(), 1U);
    EXPECT_EQ(controller->members().actualBounds().at(left), (WorkspaceRect{10, 20, 800, 600}));
    EXPECT_TRUE(controller->surface()->nativeFrames.contains(left)) << "the surface was refreshed";
    EXPECT_FALSE(controller->surface()->nativeFrames.contains(right));
    EXPECT_TRUE(trace->metrics().empty()) << "no event: no metric";
    EXPECT_TRUE(capture.records().empty()) << "no event: no line";
}

TEST_F(LiveMovesTest, ATracedSuccessRecordsEveryStage)
{
    controller->receiveLiveMoves(success(0.010));

    const auto& metrics = trace->metrics();
    // One delivery with one window timing gives each metric a single sample, so its total is that
    // sample.
    const auto value = [&](const char* name) { return metrics.at(QString::fromLatin1(name)).total; };
    // Differences of uptimes near 1001 s carry rounding errors, hence the tolerance. The stages
    // follow from `success(0.010)`: the producer queue is 10 - 8 = 2 ms, its oldest wait 14 - 8 =
    // 6 ms, the access batch 7 - 0.5 = 6.5 ms.
    EXPECT_NEAR(value("ui_oldest_pending_ms"), 1.0, 1e-6);
    EXPECT_NEAR(value("producer_queue_ms"), 2.0, 1e-6);
    EXPECT_NEAR(value("producer_oldest_pending_ms"), 6.0, 1e-6);
    EXPECT_NEAR(value("access_actor_queue_ms"), 1.0, 1e-6);
    EXPECT_NEAR(value("main_resume_ms"), 0.5, 1e-6);
    EXPECT_NEAR(value("access_batch_ms"), 6.5, 1e-6);
    // The window timings are handed over as given, not computed from clock times, so they are
    // compared without the wider tolerance.
    EXPECT_DOUBLE_EQ(value("window_resolve_ms"), 1.5);
    EXPECT_DOUBLE_EQ(value("window_write_ms"), 2.5);
    EXPECT_DOUBLE_EQ(value("window_read_ms"), 3.5);
    EXPECT_DOUBLE_EQ(value("ax_position_error_pt"), 0.25);
    EXPECT_NEAR(value("event_to_surface_return_ms"), 50.0, 1e-6);
    EXPECT_EQ(trace->runLoopModes().at(QStringLiteral("live-delivery:default")), 1);
    EXPECT_EQ(trace->producerCompleted, 3);
    EXPECT_EQ(trace->uiCoalesced, 1);
    EXPECT_EQ(trace->completed, 1);
}

// Closing ends the collection of metrics, but a delivery that arrives afterwards still counts as
// completed, and one of 40 ms is still reported as slow.
TEST_F(LiveMovesTest, AClosedTraceTakesNoWindowTimingsButStillCountsAndLogsSlowAccess)
{
    trace->close(WorkspaceDragCloseReason::settled);
    capture.clear();
    controller->receiveLiveMoves(success(0.040));
    EXPECT_TRUE(trace->metrics().empty());
    EXPECT_EQ(trace->completed, 1);
    EXPECT_EQ(slowLines().size(), 1);
}

// `name` becomes part of the test's name, so it may hold only letters, digits and underscores;
// `ago` is in seconds.
struct SlowCase {
    const char* name;
    double ago;
    bool logged;
};

// GoogleTest finds this through the parameter's namespace and prints the case by name instead of
// dumping its bytes.
void PrintTo(const SlowCase& c, std::ostream* os) { *os << c.name; }

// The session's clock stands 33 ms after an uptime of 0, where a delivery submitted at 0 took
// exactly 33 ms in the session's arithmetic (at an uptime of 1000 s no two times are 33 ms apart).
class SlowAccessTest : public LiveMovesTest, public ::testing::WithParamInterface<SlowCase> {
protected:
    SlowAccessTest()
    {
        const auto exact = std::make_shared<VirtualClock>(VirtualClock::defaultStart(), 0.0);
        exact->advanceTo(33ms);
        // `now()` reads this member, so `success` follows the new clock at once. The session is
        // built again below so that it too works with it, and the new layout queue needs its
        // generation set again.
        clock = exact;
        controller = makeController(twoPanes(left, right));
        controller->buildPanels();
        controller->layoutQueue().setGeneration(4);
    }
};

TEST_P(SlowAccessTest, IsLoggedFrom33Ms)
{
    const WorkspaceLiveMoveResponse response = success(GetParam().ago);
    // The same literal stands in the case list, so the comparison is exact. The assertion guards
    // the boundary case: a submission a rounding error off 0 could fall on either side of the
    // limit.
    if (GetParam().ago == 0.033) {
        ASSERT_EQ(response.request.submittedAt, 0.0) << "submitted exactly 33 ms before now";
    }
    controller->receiveLiveMoves(response);
    const QStringList lines = slowLines();
    if (!GetParam().logged) {
        EXPECT_TRUE(lines.isEmpty()) << lines.join(u'\n').toStdString();
        return;
    }
    ASSERT_EQ(lines.size(), 1);
    // The expected line is built from the recorded metrics, not from 1.0 and 0.5 × `ago`-style
    // literals, so both sides carry the same rounding error before `%f` cuts it to six decimals.
    const double actorQueue = trace->metrics().at(QStringLiteral("access_actor_queue_ms")).total;
    const double mainResume = trace->metrics().at(QStringLiteral("main_resume_ms")).total;
    EXPECT_EQ(lines.front(),
              QStringLiteral("drag-timing slow-access trace=%1 seq=7 actor_queue_ms=%2 main_resume_ms=%3 windows=[%4]")
                  .arg(trace->id(), QString::asprintf("%f", actorQueue), QString::asprintf("%f", mainResume),
                       timingSummary(WorkspaceMoveTiming{leftWindow, 1.5, 2.5, 3.5, 0.25})));
}

// The cases enclose the limit: 32.9 ms is just below it, 33 ms sits on it and must be logged, 80
// ms is far above.
INSTANTIATE_TEST_SUITE_P(LiveMoves, SlowAccessTest,
                         ::testing::Values(SlowCase{"At32_9Ms", 0.0329, false}, SlowCase{"At33_0Ms", 0.033, true},
                                           SlowCase{"At80Ms", 0.080, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LiveMovesTest, ProgressIsReportedAtMostEveryHalfSecond)
{
    // Counts lines, not reports. One report may write several, so the test compares counts before
    // and after instead of expecting exactly one.
    const auto reports = [&] {
        return capture.texts(lcWorkspaceDragTiming()).filter(QStringLiteral("reason=progress")).size();
    };
    // Two deliveries, at 0.30 s and 0.45 s after the trace began, both too early for a report.
    loop.clock().advanceTo(loop.clock().elapsed() + 300ms);
    controller->receiveLiveMoves(success(0.010));
    loop.clock().advanceTo(loop.clock().elapsed() + 150ms);
    controller->receiveLiveMoves(success(0.010));
    EXPECT_EQ(reports(), 0) << "less than 0.5 s since the trace began";

    // Reaches 0.50 s since the trace began: the limit itself is enough for a report.
    loop.clock().advanceTo(loop.clock().elapsed() + 50ms);
    controller->receiveLiveMoves(success(0.010));
    const auto afterFirst = reports();
    EXPECT_GT(afterFirst, 0);
    EXPECT_FALSE(trace->isFinished()) << "a progress report leaves the trace open";

    // 0.90 s since the trace began but only 0.40 s since the last report, so the interval restarts
    // with each report. The delivery itself still counts, which makes four completed.
    loop.clock().advanceTo(loop.clock().elapsed() + 400ms);
    controller->receiveLiveMoves(success(0.010));
    EXPECT_EQ(reports(), afterFirst);
    EXPECT_EQ(trace->completed, 4);
}

TEST_F(LiveMovesTest, AFailureVoidsTheDragAndStartsTheRestore)
{
    const auto& queue = controller->liveMoves();
    // Fills in each piece of drag state that the failure has to clear; otherwise the checks below
    // would pass on a session that never held any.
    controller->layoutQueue().setPendingLayout(controller->layout());
    controller->layoutQueue().setPendingDragEvent(WorkspaceDragEvent{trace, 1, 0, 0});
    controller->drags().setDragStart(WorkspaceSessionDrags::DragStart{{}, controller->layout(), WorkspaceDrag::move()});
    controller->surface()->dragging = WorkspaceDrag::move();

    WorkspaceLiveMoveResponse failure = success(0.010);
    failure.result = std::make_exception_ptr(std::runtime_error("window vanished"));
    // Built before the failure is delivered and stamped with generation 4, as a result already on
    // its way would be.
    const WorkspaceLiveMoveResponse late = success(0.010);
    controller->receiveLiveMoves(failure);

    // Moving from 4 to 5 is what makes results of the abandoned drag stale.
    EXPECT_EQ(controller->layoutQueue().generation(), 5U);
    EXPECT_FALSE(controller->layoutQueue().pendingLayout());
    EXPECT_FALSE(controller->layoutQueue().pendingDragEvent());
    EXPECT_FALSE(controller->drags().dragStart());
    EXPECT_FALSE(controller->surface()->dragging);
    // The loop has not run yet, so the restore is pending here: the session is busy and its task
    // is held.
    EXPECT_TRUE(controller->operation().busy());
    EXPECT_TRUE(controller->surface()->busy) << "the surface was refreshed";
    EXPECT_TRUE(controller->operation().layoutTask().has_value());
    EXPECT_EQ(controller->liveMoves(), queue) << "the same queue";

    // A success of the abandoned drag delivered later is dropped.
    controller->receiveLiveMoves(late);
    EXPECT_FALSE(controller->members().actualBounds().contains(left));

    // The queue was reset to the new generation: it refuses the old one and takes the new.
    WorkspaceLiveMoveRequest request;
    request.generation = 4;
    queue->submit(request);
    // Also runs the restore to its end. `batchMoves` staying 0 shows that the request of
    // generation 4 never reached the window mover.
    loop.runUntilIdle();
    EXPECT_EQ(batchMoves, 0);
    request.generation = 5;
    queue->submit(request);
    loop.runUntilIdle();
    EXPECT_EQ(batchMoves, 1);
    EXPECT_TRUE(trace->isFinished()) << "the restore closes the trace";
    EXPECT_FALSE(controller->operation().busy());
    EXPECT_FALSE(controller->operation().layoutTask().has_value());
    EXPECT_FALSE(controller->surface()->status()->isHidden());
    EXPECT_EQ(controller->surface()->status()->text(), QStringLiteral("window vanished"));
}

// The restore after a failed move outlasted a close's wait, and the close took the session
// over: the restore's late end leaves `busy` to the close, which is still putting windows back.
TEST_F(LiveMovesTest, ARestoreEndingAfterACloseTookOverLeavesBusyToTheClose)
{
    WorkspaceLiveMoveResponse failure = success(0.010);
    failure.result = std::make_exception_ptr(std::runtime_error("window vanished"));
    controller->receiveLiveMoves(failure);
    ASSERT_TRUE(controller->operation().busy());
    // Called before the loop runs, so the restore ends only after the session has changed hands.
    controller->operation().takeOver();
    loop.runUntilIdle();

    EXPECT_TRUE(trace->isFinished()) << "the restore ended";
    EXPECT_TRUE(controller->operation().busy()) << "the close still holds the session";
}

TEST_F(LiveMovesTest, ResultsOfTheQueueReachTheSessionOnlyWhileItLives)
{
    const auto queue = controller->liveMoves();
    WorkspaceLiveMoveRequest request;
    request.generation = 4;
    request.entries = {{left, leftWindow}};
    controller->members().setActualBounds(left, {1, 1, 1, 1});
    // Puts the queue on the session's generation, without which the request below might be
    // refused.
    queue->reset(4);
    queue->submit(request);
    loop.runUntilIdle();
    EXPECT_EQ(batchMoves, 1);
    EXPECT_FALSE(controller->members().actualBounds().contains(left)) << "delivered: nothing read back drops the entry";

    controller->members().setActualBounds(left, {1, 1, 1, 1});
    // Submitted but not yet run when the session goes, so its result arrives with nobody to
    // receive it.
    queue->submit(request);
    const std::weak_ptr<WorkspaceSessionController> weak = controller;
    controller.reset();
    EXPECT_TRUE(weak.expired()) << "the queue does not hold the session";
    loop.runUntilIdle();
    // The second batch still runs, as the test's own pointer keeps the queue alive; its result
    // must be dropped without touching the destroyed session.
    EXPECT_EQ(batchMoves, 2);
}

} // namespace
} // namespace sorvan::test
