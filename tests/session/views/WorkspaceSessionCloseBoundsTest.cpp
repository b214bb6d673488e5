#include "SessionDesktopSupport.h"

#include "foundation/CancellationError.h"
#include "foundation/Gate.h"
#include "session/views/WorkspaceSessionTasks.h"

#include <chrono>
#include <optional>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

// How a close that a quit waits for spends its time, and what it does when the quit stops
// waiting: Notes and Mail side by side in a shown Scene, each laid out from where it was.
class CloseBoundsTest : public SessionDesktopTest {
protected:
    CloseBoundsTest()
    {
        controller = makeSideBySideSession(left, notes, right, mail);
        controller->show();
        capture.clear();
    }

    // A task that ends once `gate` opens and not before, cancelled or not: as a platform call
    // that no cancellation reaches.
    TaskHandle<void> deafTask(const Gate& gate)
    {
        const TaskHandle<void> held = spawn(loop.executor(), gate.wait());
        return spawn(loop.executor(), WorkspaceSessionTasks::valueDespiteCancellation(held));
    }

    bool isBack(const DesktopWindow& window, const WorkspaceRect& before)
    {
        const std::optional<sim::SimWindow> now = sim().desktop().window(window.number);
        return now && now->bounds == before;
    }

    const QUuid left = QUuid::createUuid();
    const QUuid right = QUuid::createUuid();
    const WorkspaceRect notesBefore{50, 60, 300, 250};
    const WorkspaceRect mailBefore{400, 80, 420, 300};
    const DesktopWindow notes = openWindow(QStringLiteral("com.example.notes"), notesBefore);
    const DesktopWindow mail = openWindow(QStringLiteral("com.example.mail"), mailBefore);
    // Outside the Scene. Opened before the show: once the session ticks, the loop is never idle.
    const DesktopWindow maps = openWindow(QStringLiteral("com.example.maps"), {700, 500, 300, 200});
    std::shared_ptr<WorkspaceSessionController> controller;
};

// A snapshot placement and an attach that both outlast their cancels would hold the close
// 14 s of the 20 s a quit waits, one after the other; together they get 6 s, and the windows
// the rest.
TEST_F(CloseBoundsTest, EndingWhatRunsLeavesPuttingTheWindowsBackItsShare)
{
    Gate placed;
    controller->drags().setSnapshotPlacementTask(deafTask(placed));
    Gate attached;
    controller->hooks().onAttach = [this, attached](QUuid, WorkspaceWindow, WorkspaceLayout) -> Task<void> {
        co_await WorkspaceSessionTasks::valueDespiteCancellation(deafTask(attached));
    };
    controller->attachWindow(maps.id, std::nullopt, std::nullopt, std::nullopt);
    loop.runFor(1s);
    ASSERT_TRUE(controller->operation().busy()) << "the attach waits in its hook";

    std::optional<double> notesBack;
    const ObservationToken watching = sim().desktop().observeChanges([&] {
        if (!notesBack && isBack(notes, notesBefore))
            notesBack = clock->uptime();
    });
    const double start = clock->uptime();
    const auto closing = spawn(loop.executor(), controller->closeSession());
    loop.runFor(19s);

    ASSERT_TRUE(closing.isFinished());
    EXPECT_TRUE(closing.result());
    ASSERT_TRUE(notesBack);
    EXPECT_LE(*notesBack - start, 8.0) << "6 s for what runs, 2 s for the live moves";
    EXPECT_TRUE(isBack(mail, mailBefore));
    placed.open();
    attached.open();
    loop.runFor(1s);
}

// The quit stops waiting while the windows go back: the close ends with the cancellation, names
// the windows it did not put back, and blames none of them for it.
TEST_F(CloseBoundsTest, ACancelledCloseSaysWhichWindowsItLeftAndReportsNoWindowError)
{
    const auto closing = spawn(loop.executor(), controller->closeSession());
    const ObservationToken watching = sim().desktop().observeChanges([&] {
        if (isBack(notes, notesBefore))
            closing.cancel();
    });
    loop.runFor(5s);

    ASSERT_TRUE(closing.isFinished());
    EXPECT_THROW(closing.result(), CancellationError);
    EXPECT_FALSE(isBack(mail, mailBefore)) << "the close stopped before Mail";
    EXPECT_TRUE(controller->members().holds(right));
    const QStringList errors = sessionErrors();
    ASSERT_EQ(errors.size(), 1) << errors.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(errors.front().startsWith(QStringLiteral("close: cancelled while putting the windows back; not put back: ")))
        << errors.front().toStdString();
    EXPECT_TRUE(errors.front().contains(QStringLiteral("com.example.mail:%1:").arg(mail.id.pid)))
        << errors.front().toStdString();
    EXPECT_FALSE(controller->operation().busy()) << "the session is given back";
}

// A presentation that no cancel reaches keeps the close's quiet waiting past its 2 s; the Scene
// is shown again before it ends: the new presentation stays the session's.
TEST_F(CloseBoundsTest, APresentationStartedAfterTheCloseOutlivesTheOldOnesLateEnd)
{
    Gate raising;
    controller->presentation().adopt(deafTask(raising));
    const auto closing = spawn(loop.executor(), controller->closeSession());
    loop.runFor(8s);
    ASSERT_TRUE(closing.isFinished());
    ASSERT_TRUE(closing.result());

    controller->show();
    ASSERT_TRUE(controller->presentation().task()) << "showing the Scene presents it";
    const TaskHandle<void> presenting = *controller->presentation().task();
    raising.open();
    loop.runFor(1s);
    EXPECT_TRUE(controller->presentation().task() == presenting) << "the new presentation is still the session's";
}

} // namespace
} // namespace sorvan::test
