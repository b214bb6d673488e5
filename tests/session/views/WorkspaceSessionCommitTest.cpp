/*
 * Checks how a session comes to rest before a commit, how a commit succeeds or fails, and what
 * reaches the log and the status line. The quiesce tests hold moves and tasks at gates and open
 * them one by one, which shows what is cancelled and what is waited for. The commit tests mark the
 * operation busy, run commitLayout to its end and compare the current and applied layouts, the
 * windows' frames and the logged lines. Expected log text is built from live process and window
 * ids, since these are not fixed.
 */
#include "SessionDesktopSupport.h"

#include "foundation/Gate.h"
#include "foundation/LogCategories.h"
#include "foundation/TaskHandle.h"
#include "localisation/ArgumentText.h"
#include "platform/ErrorObject.h"
#include "session/pipeline/WorkspaceDragDiagnostics.h"
#include "session/pipeline/WorkspaceLiveMoveQueue.h"
#include "session/pipeline/WorkspaceRunLoopMode.h"
#include "session/views/WorkspaceSurface.h"

#include <QLabel>

#include <stdexcept>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

// A task that outlasts its own cancellation: it swallows the exception, yields once and then sets
// the flag. Code that cancels it without waiting would find the flag still false. The flag is a
// pointer into the test, so it must outlive the task.
Task<void> waitThenNote(Gate gate, bool* ended)
{
    try {
        co_await gate.wait();
    } catch (...) {
        // Cancelled: ends all the same, a moment later.
    }
    // Stands after the try block because the language does not allow co_await inside a handler.
    co_await yieldNow();
    *ended = true;
}

class QuiesceTest : public SessionDesktopTest {
protected:
    QuiesceTest()
    {
        // Replaces the real batch move with one that stops at the gate, so a move stays in flight
        // for as long as the test wants. The count goes up after the gate and thus tells finished
        // moves from started ones.
        batchMove = [this](std::vector<WorkspaceWindowMove>, QString, std::int64_t) -> Task<WorkspaceMoveObservation> {
            co_await moving.wait();
            ++moves;
            co_return WorkspaceMoveObservation{};
        };
        controller = makeController(columns({100, 200, 1000, 600}, {pane}));
        // A starting generation that requests must match to be accepted; each quiesce raises it by
        // one.
        controller->layoutQueue().setGeneration(3);
    }

    std::shared_ptr<WorkspaceDragDiagnostics> trace()
    {
        return WorkspaceDragDiagnostics::create(1, clock, std::make_shared<WorkspaceRunLoopMode>(MainExecutor(loop.executor())));
    }

    // Counts lines that hold both the word "summary" and the drained reason; each match adds 1.
    // Other lines of the same category do not count.
    int drainedReports() const
    {
        int reports = 0;
        for (const QString& line : capture.texts(lcWorkspaceDragTiming()))
            reports += line.contains(QStringLiteral("summary")) && line.contains(QStringLiteral("reason=drained"));
        return reports;
    }

    const QUuid pane = QUuid::createUuid();
    Gate moving;
    int moves = 0;
    std::shared_ptr<WorkspaceSessionController> controller;
};

// Three kinds of work are under way, and each is treated differently. The presentation is
// cancelled and awaited, so it ends although its gate never opens. The move already in flight is
// allowed to finish, and the layout task is awaited without being cancelled. Opening the gates one
// at a time shows that quiesce does not return before the last of them is done.
TEST_F(QuiesceTest, VoidsTheLiveMovesAndWaitsForThePresentationTheWorkerAndTheLayoutTask)
{
    Gate presenting;
    Gate laying;
    bool presentationEnded = false;
    bool layoutEnded = false;
    controller->presentation().adopt(spawn(loop.executor(), waitThenNote(presenting, &presentationEnded)));
    controller->operation().adoptLayoutTask(spawn(loop.executor(), waitThenNote(laying, &layoutEnded)));
    const std::shared_ptr<WorkspaceDragDiagnostics> drag = trace();
    controller->layoutQueue().setPendingDragEvent(WorkspaceDragEvent{drag, 1, 0, 0});
    controller->layoutQueue().setPendingLayout(controller->layout());
    // The queue is set to generation 3, the same as the request's, so that the request is
    // accepted. After the quiesce the generation is 4, and submitting the same request again
    // starts no worker.
    controller->liveMoves()->reset(3);
    WorkspaceLiveMoveRequest request;
    request.generation = 3;
    controller->liveMoves()->submit(request);
    // Lets the worker start and reach the gate; without this the move would be merely queued and
    // not in flight.
    loop.runUntilIdle();
    ASSERT_TRUE(controller->liveMoves()->worker()) << "a move in flight";
    capture.clear();

    const TaskHandle<void> quiet = spawn(loop.executor(), controller->quiesceLiveMoves());
    loop.runUntilIdle();

    EXPECT_EQ(controller->layoutQueue().generation(), 4U);
    EXPECT_FALSE(controller->layoutQueue().pendingLayout());
    EXPECT_FALSE(controller->layoutQueue().pendingDragEvent());
    EXPECT_TRUE(drag->isFinished());
    EXPECT_EQ(drainedReports(), 1);
    EXPECT_TRUE(presentationEnded) << "the presentation was cancelled";
    EXPECT_FALSE(controller->presentation().task());
    EXPECT_FALSE(quiet.isFinished()) << "the move in flight";

    moving.open();
    loop.runUntilIdle();
    EXPECT_EQ(moves, 1);
    EXPECT_FALSE(quiet.isFinished()) << "the layout task";
    EXPECT_FALSE(layoutEnded) << "not cancelled";

    laying.open();
    loop.runUntilIdle();
    EXPECT_TRUE(layoutEnded);
    EXPECT_TRUE(quiet.isFinished());
    controller->liveMoves()->submit(request);
    EXPECT_FALSE(controller->liveMoves()->worker()) << "the old generation is refused";
}

// Both pending events carry the same trace, which the first quiesce finishes. The second must
// still clear its event and raise the generation, from 3 through 4 to 5, but must not write a
// second drained summary.
TEST_F(QuiesceTest, ReportsAnAlreadyFinishedTraceNoMore)
{
    const std::shared_ptr<WorkspaceDragDiagnostics> drag = trace();
    controller->layoutQueue().setPendingDragEvent(WorkspaceDragEvent{drag, 1, 0, 0});
    run(controller->quiesceLiveMoves());
    controller->layoutQueue().setPendingDragEvent(WorkspaceDragEvent{drag, 2, 0, 0});
    run(controller->quiesceLiveMoves());

    EXPECT_EQ(drainedReports(), 1);
    EXPECT_EQ(controller->layoutQueue().generation(), 5U);
    EXPECT_FALSE(controller->layoutQueue().pendingDragEvent());
}

// Two windows attached side by side, the panels built.
class CommitTest : public SessionDesktopTest {
protected:
    // The panels are built before anything reads the status label, which belongs to the surface.
    // The current and applied layouts start out equal, so a failed commit has one known state to
    // leave untouched in both.
    CommitTest()
    {
        controller = makeController(columns({100, 200, 1000, 600}, {left, right}));
        controller->buildPanels();
        controller->layout().frame = {100, 200, 1000, 600};
        controller->appliedLayout() = controller->layout();
        attach(*controller, left, notes);
        attach(*controller, right, mail);
        capture.clear();
    }

    QLabel* status() const { return controller->surface()->status(); }
    QStringList sessionLines() const { return capture.texts(lcWorkspaceSession()); }

    const QUuid left = QUuid::createUuid();
    const QUuid right = QUuid::createUuid();
    // Wider than the 484 points of its pane, so a successful commit has to resize this window as
    // well as move it.
    const DesktopWindow notes = openWindow(QStringLiteral("com.example.notes"), {50, 60, 700, 560});
    const DesktopWindow mail = openWindow(QStringLiteral("com.example.mail"), {400, 80, 420, 300});
    std::shared_ptr<WorkspaceSessionController> controller;
};

TEST_F(CommitTest, ASuccessKeepsTheAppliedLayoutClearsTheStatusAndLogsIt)
{
    WorkspaceLayout target = controller->layout();
    target.frame.origin = {120, 150};
    // Marks the session busy as a caller of commitLayout would; the commit clears the mark itself,
    // on success and on failure alike.
    controller->operation().begin();
    controller->setStatus(QStringLiteral("earlier"), true);
    run(controller->commitLayout(target));

    EXPECT_EQ(controller->layout(), target);
    EXPECT_EQ(controller->appliedLayout(), target);
    EXPECT_FALSE(controller->operation().busy());
    EXPECT_TRUE(status()->isHidden());
    EXPECT_EQ(frameOf(notes), *controller->accessibilityFrame(left, target));
    // value(0) gives an empty string when no line matches, so a commit line that was not written
    // shows up as a failed comparison and not as an access out of range. The panes follow the
    // order of the layout, each as application, process, window and the frame the window really
    // has.
    EXPECT_EQ(sessionLines().filter(QStringLiteral("commit frame=")).value(0),
              QStringLiteral("commit frame=(120.0, 150.0, 1000.0, 600.0) panes=com.example.notes:%1:%2=%3 "
                             "com.example.mail:%4:%5=%6")
                  .arg(QString::number(notes.app.pid), QString::number(notes.id.windowID),
                       L10n::argumentText(frameOf(notes)), QString::number(mail.app.pid),
                       QString::number(mail.id.windowID), L10n::argumentText(frameOf(mail))));
}

TEST_F(CommitTest, AFailureKeepsBothLayoutsAndShowsTheErrorInRed)
{
    const WorkspaceLayout before = controller->layout();
    WorkspaceLayout tooWide = before;
    // The width of 1500 exceeds the 1440 available, while the height of 600 fits within 875, so
    // the width alone makes the commit fail.
    tooWide.frame = {0, 100, 1500, 600};
    controller->operation().begin();
    run(controller->commitLayout(tooWide));

    EXPECT_EQ(controller->layout(), before);
    EXPECT_EQ(controller->appliedLayout(), before);
    EXPECT_FALSE(controller->operation().busy());
    EXPECT_FALSE(status()->isHidden());
    EXPECT_TRUE(status()->text().contains(QStringLiteral("当前布局需要 1500×600，屏幕可用 1440×875")));
    // The log line names the window that does not fit; the status line does not show its token.
    EXPECT_FALSE(status()->text().contains(QStringLiteral("（窗口")));
    // The expected log line is derived from the status text by putting the window's token after
    // the step's name, so the two may differ in nothing else. The text is copied first because
    // replace() changes the string it is called on.
    EXPECT_EQ(sessionErrors(), QStringList{QString(status()->text())
                                               .replace(QStringLiteral("适配分区："),
                                                        QStringLiteral("适配分区（窗口 %1）：").arg(notes.id.windowID))});
}

TEST_F(CommitTest, TheLayoutLineLeavesOutPanesWithoutAFrame)
{
    // Both panes have a window, but just the left one gets actual bounds. The line must take its
    // frames from those bounds and leave the right pane out, not print a computed or empty frame
    // for it.
    controller->members().setActualBounds(left, {110, 186, 484, 504});
    controller->logLayout(QStringLiteral("presented"));
    EXPECT_EQ(sessionLines(), QStringList{QStringLiteral("presented frame=(100.0, 200.0, 1000.0, 600.0) "
                                                         "panes=com.example.notes:%1:%2=(110.0, 186.0, 484.0, 504.0)")
                                              .arg(notes.app.pid)
                                              .arg(notes.id.windowID)});
}

struct ReportCase {
    const char* name;
    // Carries the exception without throwing it, so one table can hold errors of unrelated types.
    std::exception_ptr error;
    const char* text;
    // The log line where it differs from the status line: a window's token is for the log only.
    const char* logged = nullptr;
};

void PrintTo(const ReportCase& c, std::ostream* os)
{
    *os << c.name;
}

// Builds an error with a reason and a second error nested beneath it, to show that both are
// followed. The status joins description, reason and nested description with "；", while the log
// keeps the structure.
std::exception_ptr platformError()
{
    auto underlying = std::make_shared<platform::ErrorObject>(QStringLiteral("NSPOSIXErrorDomain"), 2,
                                                              QStringLiteral("No such file"));
    return std::make_exception_ptr(platform::ErrorObject(
        QStringLiteral("NSCocoaErrorDomain"), 260, QStringLiteral("The file could not be opened."),
        QStringLiteral("It is missing."), std::nullopt,
        {{platform::ErrorUserInfoKey::underlyingError, platform::ErrorObject::ErrorReference(underlying)}}));
}

class ErrorReport : public CommitTest, public ::testing::WithParamInterface<ReportCase> {};

// Comparing with a list of one string checks the number of error lines as well as the wording.
// Where a case gives no separate log text, the line must equal the status text.
TEST_P(ErrorReport, WritesOneErrorLineAndTheTextInRed)
{
    controller->logError(GetParam().error);
    const QString text = QString::fromUtf8(GetParam().text);
    EXPECT_EQ(sessionErrors(), QStringList{GetParam().logged ? QString::fromUtf8(GetParam().logged) : text});
    EXPECT_EQ(status()->text(), text);
    EXPECT_FALSE(status()->isHidden());
}

// For the first case the window id 3 appears as "（窗口 3）" in the log and is left out of the status.
// A plain standard exception has nothing to hide or add, so its what() text serves for both.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorReport,
    ::testing::Values(
        ReportCase{"WindowControl",
                   std::make_exception_ptr(WorkspaceControlError(
                       QStringLiteral("适配分区"), {QStringLiteral("com.example.notes"), QStringLiteral("Notes")}, 3,
                       QStringLiteral("太大"))),
                   "Notes · 适配分区：太大", "Notes · 适配分区（窗口 3）：太大"},
        // Words for a person, the domains and codes in the log.
        ReportCase{"PlatformError", platformError(), "The file could not be opened.；It is missing.；No such file",
                   "NSCocoaErrorDomain 260: The file could not be opened.; [NSLocalizedFailureReason: \"It is "
                   "missing.\", NSUnderlyingError: NSPOSIXErrorDomain 2: No such file]"},
        ReportCase{"OtherException", std::make_exception_ptr(std::runtime_error("broken pipe")), "broken pipe"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
