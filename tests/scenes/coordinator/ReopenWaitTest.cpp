/*
 * Exercises awaitWindowsAfterReopen, which opens an application if it has no window and then polls
 * until one appears or a limit is reached. A test installs the application, saves a Scene with it,
 * and runs the wait on the fixture's clock, so that durations can be checked almost exactly. Two
 * limits apply: one for the system's answer to the launch, which ends in an error, and one for the
 * window after it, which ends in a result marked late. Whichever way the wait ends, it leaves one
 * log line with its duration.
 */
#include "CoordinatorTest.h"

#include "foundation/LogCapture.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "scenes/coordinator/WorkspaceLaunchUnansweredError.h"

#include <chrono>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

const QString kNotes = QStringLiteral("com.example.notes");

// The notes application, installed but not running, and a Scene with one member of it.
class ReopenWait : public CoordinatorTest {
protected:
    // windowsOnOpen are the frames of the windows the application shows once opened, after the
    // delay; an empty list stands for one that opens without any window.
    void install(std::vector<WorkspaceRect> windowsOnOpen, std::chrono::nanoseconds delay)
    {
        installApp(kNotes, QStringLiteral("Notes"), std::move(windowsOnOpen), delay);
        definition = saveScene({kNotes}, WorkspaceLocationBinding::unbound());
    }

    PreparedWindows prepare() { return run(start()); }
    // Hands back the task without running it, for tests that expect a failure of a certain type;
    // prepare runs it to its end.
    Task<PreparedWindows> start()
    {
        // The wait demands a checkpoint, but none of these tests is about it, so this one finishes
        // at once.
        WorkspaceCheckpoint checkpoint = []() -> Task<void> { co_return; };
        return coordinator->awaitWindowsAfterReopen(definition.members.front(), definition.members, {}, presentation,
                                                    checkpoint);
    }
    double elapsedSince(double start) const { return clock->uptime() - start; }
    QStringList prepareLines(const LogCapture& log) const
    {
        return log.texts(lcWorkspaceApply()).filter(QStringLiteral("prepare app=com.example.notes duration="));
    }

    WorkspaceDefinition definition;
    std::shared_ptr<RecordingApplyPresentation> presentation = std::make_shared<RecordingApplyPresentation>();
};

TEST_F(ReopenWait, ALaunchedApplicationShowingItsWindowOnTheThirdPollIsReady)
{
    install({{100, 100, 400, 300}}, 200ms);
    const LogCapture log;
    const double start = clock->uptime();
    const PreparedWindows prepared = prepare();
    ASSERT_TRUE(prepared.windows);
    EXPECT_EQ(prepared.windows->size(), 1u);
    EXPECT_TRUE(prepared.reopened);
    EXPECT_FALSE(prepared.unavailableReason);
    // The window appears after 200 ms. The polls at 0 and 0.1 s miss it and the one at 0.2 s finds
    // it.
    EXPECT_NEAR(elapsedSince(start), 0.2, 1e-6) << "polls 100 ms apart: at 0, 0.1 and 0.2 s";
    const QUuid tile = definition.members.front().layoutLeafID;
    // The whole list is compared, so a repeated state, or one sent to another tile, would fail as
    // well.
    EXPECT_EQ(presentation->stateChanges,
              (std::vector<std::pair<QUuid, WorkspaceApplyPaneState>>{{tile, WorkspaceApplyPaneState::launching},
                                                                       {tile, WorkspaceApplyPaneState::searching}}));
    EXPECT_EQ(prepareLines(log).size(), 1);
}

TEST_F(ReopenWait, NoWindowWithinASecondIsALateWindow)
{
    // The launch is answered without delay, which leaves the full second measured below to the
    // search for the window.
    install({}, 0ns);
    const LogCapture log;
    const double start = clock->uptime();
    const PreparedWindows prepared = prepare();
    EXPECT_FALSE(prepared.windows);
    EXPECT_TRUE(prepared.reopened);
    // The application has just been opened, so asking for another reopen would lead nowhere;
    // windowLate tells this outcome apart.
    EXPECT_FALSE(prepared.reopenRequired);
    EXPECT_TRUE(prepared.windowLate);
    EXPECT_EQ(prepared.unavailableReason, L10n::text(L10n::message(QStringLiteral("Notes"), " 已打开，但它的窗口没有及时出现")));
    EXPECT_NEAR(elapsedSince(start), 1.0, 1e-6);
    const QStringList lines = prepareLines(log);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.front(), QStringLiteral("prepare app=com.example.notes duration=1 seconds"));
}

// The bound holds wherever the clock stands when the wait begins: from here the sum of its
// pauses falls short of the bound by less than a nanosecond, a pause the clock cannot take.
TEST_F(ReopenWait, NoWindowIsALateWindowAtItsBoundFromAnyStartingMoment)
{
    install({}, 0ns);
    // An uneven amount, so that the pauses no longer add up from a round starting time.
    loop.runFor(1'000'003ns);
    const double start = clock->uptime();
    const PreparedWindows prepared = prepare();
    EXPECT_TRUE(prepared.windowLate);
    EXPECT_NEAR(elapsedSince(start), 1.0, 1e-6);
}

TEST_F(ReopenWait, ALaunchTheSystemNeverAnswersIsGivenUpAtItsLimitNamingTheApplication)
{
    sim::SimInstalledApplication notes = installApp(kNotes, QStringLiteral("Notes"));
    notes.openNeverAnswers = true;
    // Installed a second time with the flag set. The install helper of the fixture has no
    // parameter for it, which is why the Scene is saved by hand here too.
    sim().desktop().installApplication(notes);
    definition = saveScene({kNotes}, WorkspaceLocationBinding::unbound());
    const LogCapture log;
    // Not called start like in the other tests, because that name would hide the method needed
    // below.
    const double began = clock->uptime();

    const std::optional<WorkspaceLaunchUnansweredError> error = failureOf<WorkspaceLaunchUnansweredError>(start());

    ASSERT_TRUE(error);
    EXPECT_EQ(L10n::text(error->localizedDescription()),
              L10n::text(L10n::message(QStringLiteral("Notes"),
                                       " 没有响应打开请求，它的位置已跳过。请确认它能正常打开，然后再次应用 Scene。")));
    // Measured against the coordinator's own constant, so the test follows when the limit is
    // changed.
    EXPECT_NEAR(elapsedSince(began), std::chrono::duration<double>(WorkspaceCoordinator::launchAnswerLimit).count(), 1e-6);
    EXPECT_EQ(prepareLines(log).size(), 1);
    EXPECT_EQ(log.texts(lcWorkspaceApply()).filter(QStringLiteral("launch unanswered app=com.example.notes")).size(), 1);
}

TEST_F(ReopenWait, ARunningApplicationWithAWindowIsNotLaunched)
{
    // Opening the application would bring no window, so the one found below can only be the one
    // that was already there.
    install({}, 0ns);
    const sim::SimProcess app = launchApp(kNotes);
    openWindow(app, {100, 100, 400, 300});
    const LogCapture log;
    const PreparedWindows prepared = prepare();
    ASSERT_TRUE(prepared.windows);
    EXPECT_EQ(prepared.windows->size(), 1u);
    EXPECT_FALSE(prepared.reopened);
    // The tile never shows a launch when nothing has to be launched.
    EXPECT_TRUE(presentation->stateChanges.empty());
    EXPECT_EQ(prepareLines(log).size(), 1);
}

TEST_F(ReopenWait, AFailedLaunchIsThrownOnAfterItsLogLine)
{
    definition = saveScene({kNotes}, WorkspaceLocationBinding::unbound());  // nothing installed
    const LogCapture log;
    // The type of the error is left open; the point is that the duration is logged on the way out
    // too.
    EXPECT_THROW(prepare(), std::exception);
    EXPECT_EQ(prepareLines(log).size(), 1);
}

} // namespace
} // namespace sorvan::test
