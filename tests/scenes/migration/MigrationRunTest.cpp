// A whole migration run over the fake world and the real repository: start, member run, final
// verification, commit, the failure recorder, cancel, the layout draft and resume.

#include "MigrationTest.h"

#include "foundation/CancellationError.h"
#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
#include "localisation/L10n.h"
#include "model/WorkspaceLifecycleError.h"
#include "model/WorkspaceMigrationNativeFailure.h"
#include "model/WorkspaceMigrationStatus.h"
#include "scenes/migration/WorkspaceMigrationFailure.h"

#include <functional>
#include <string>

namespace sorvan::test {

namespace {

// Runs start, resume and cancel from end to end. Outcomes are read in four places: the
// coordinator's phase and message, the journalled operation, the world's list of driver calls, and
// the commits handed to the callback.
class MigrationRunTest : public MigrationTest {
protected:
    // The base set-up comes first, as the repository, world and clock it provides are needed here.
    // The coordinator is then made anew with a commit callback that keeps what each save reported.
    // The system version is a fixed text so that tests can find it again in diagnostics.
    void SetUp() override
    {
        MigrationTest::SetUp();
        coordinator = WorkspaceMigrationCoordinator::create(
            repository, world->driver(),
            [this](WorkspaceRepositoryCommit commit) -> Task<void> {
                commits.push_back(std::move(commit));
                co_return;
            },
            MainExecutor(loop.executor()), clock, QStringLiteral("Version 14.5"));
    }

    // A Scene of `members` members, each bound to its own window (tokens 1, 2, …) at the source.
    WorkspaceDefinition sceneWithWindows(int members)
    {
        const WorkspaceDefinition definition = saveScene(members);
        // The world's selections are what binds a member to its window. Windows are 400 wide but
        // start only 100 apart, at x = 0, 100 and so on, so they overlap at the source and a tidy
        // result must come from the run's own layout.
        for (int i = 0; i < members; ++i)
            world->selections[definition.members[static_cast<std::size_t>(i)].memberID] =
                world->addWindow(i + 1, sourcePlace(), WorkspaceRect(100.0 * i, 100, 400, 300));
        return definition;
    }

    // Returns once the run has ended. The failures tried here do not come out as exceptions; they
    // show in phase() and message().
    void start(const WorkspaceDefinition& definition) { run(coordinator->start(definition.workspaceID, targetPlace())); }

    QString message() const { return coordinator->message().value_or(QString()); }

    // The run's operation as stored now.
    WorkspaceMigrationOperation storedRun() { return stored(coordinator->operation().value()->intent.operationID); }

    std::vector<WorkspaceRepositoryCommit> commits;
};

// The path without trouble, checked at both ends: the journal says completed, the coordinator
// holds that same operation, and the Scene's saved location has changed to the target display.
// Each window is moved exactly once, and one commit reports that it applied.
TEST_F(MigrationRunTest, StartMovesLaysOutVerifiesAndCommitsTheScene)
{
    const WorkspaceDefinition definition = sceneWithWindows(2);
    start(definition);

    EXPECT_EQ(coordinator->phase().value(), WorkspaceMigrationPhase::completed);
    EXPECT_EQ(message(), QStringLiteral("全部 2 个窗口的位置、布局和视角已核验，Scene 新位置已保存。"));
    EXPECT_FALSE(coordinator->isRunning().value());
    const WorkspaceMigrationOperation operation = storedRun();
    EXPECT_EQ(operation.status, WorkspaceMigrationStatus::completed);
    EXPECT_EQ(coordinator->operation().value(), operation);
    EXPECT_EQ(scene(definition.workspaceID).location.evidence()->displayUUID, QStringLiteral("DISPLAY-B"));
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_TRUE(commits[0].didApply);
    // Side by side in the target's 1920 x 1055 visible frame, top-left at (1440, 0).
    EXPECT_EQ(world->window(world->selections.at(definition.members[0].memberID)).window.bounds,
              WorkspaceRect(1440, 0, 960, 1055));
    EXPECT_EQ(world->window(world->selections.at(definition.members[1].memberID)).window.bounds,
              WorkspaceRect(2400, 0, 960, 1055));
    EXPECT_EQ(world->count(QStringLiteral("move 1")), 1);
    EXPECT_EQ(world->count(QStringLiteral("move 2")), 1);
    EXPECT_EQ(world->calls.last(), QStringLiteral("release arranged")) << "the Scene is applied at its new place";
    EXPECT_EQ(coordinator->verifiedMemberCount(), 2u);
}

// The window is put on the target before the start. The run still lays it out, verifies and
// completes, but must not ask the driver for a move that has nothing to do.
TEST_F(MigrationRunTest, AWindowAlreadyOnTheTargetSpaceIsNotMoved)
{
    const WorkspaceDefinition definition = sceneWithWindows(1);
    world->window(world->selections.begin()->second).position = targetPlace();
    start(definition);

    EXPECT_EQ(coordinator->phase().value(), WorkspaceMigrationPhase::completed);
    EXPECT_EQ(world->count(QStringLiteral("move 1")), 0);
}

// The stop names the other migration's identifier, yet arrives while a start is under way, so it
// ends that start and not the migration it names. The start is refused as well, because an active
// operation exists: the phase shows the stop, the message the refusal, and the coordinator is left
// holding the operation it found.
TEST_F(MigrationRunTest, StopDuringAStartThatFindsAnotherActiveMigrationLeavesThatMigrationActive)
{
    const WorkspaceDefinition definition = sceneWithWindows(1);
    const WorkspaceMigrationOperation other = begin(definition.workspaceID);
    // Stop is pressed while the start reads the Scene.
    world->acquireHook = [this, id = other.intent.operationID] { spawn(loop.executor(), coordinator->cancel(id)); };
    start(definition);

    EXPECT_EQ(coordinator->phase().value(), WorkspaceMigrationPhase::cancelled);
    EXPECT_EQ(stored(other.intent.operationID).status, WorkspaceMigrationStatus::active);
    EXPECT_EQ(coordinator->operation().value()->intent.operationID, other.intent.operationID);
    EXPECT_EQ(message(), QStringLiteral("此 Scene 有待完成迁移，请继续或取消原操作后再选择新目标。"));
}

// The stop arrives while the first window is being moved. That move is allowed to finish, the
// second window is not touched, and since nothing was committed the Scene keeps its old location.
TEST_F(MigrationRunTest, StopDuringARunCancelsItsOwnOperationAfterTheCallInFlight)
{
    const WorkspaceDefinition definition = sceneWithWindows(2);
    world->duringMove = [this] {
        world->duringMove = nullptr;
        // An identifier that matches nothing: while a run is going, cancel stops that run and its
        // own operation, whatever identifier it is given.
        spawn(loop.executor(), coordinator->cancel(QUuid::createUuid()));
    };
    start(definition);

    EXPECT_EQ(coordinator->phase().value(), WorkspaceMigrationPhase::cancelled);
    EXPECT_EQ(storedRun().status, WorkspaceMigrationStatus::cancelled);
    EXPECT_EQ(world->count(QStringLiteral("move 1")), 1);
    EXPECT_EQ(world->count(QStringLiteral("move 2")), 0) << "nothing after the stop";
    EXPECT_EQ(scene(definition.workspaceID).location.evidence()->displayUUID, QStringLiteral("DISPLAY-A"));
    EXPECT_EQ(world->calls.last(), QStringLiteral("release")) << "a stopped run leaves the Scene unconfirmed";
}

// While the first window moves, the second is taken to Space 5, so its place no longer matches the
// one the preflight saw. The run pauses but leaves its operation active in the journal, and that
// is what allows resume to pick it up, check the windows again from where they are now, and
// finish.
TEST_F(MigrationRunTest, AWindowMovedAwayPausesTheRunAndResumeCompletesIt)
{
    const WorkspaceDefinition definition = sceneWithWindows(2);
    const WorkspaceWindowID second = world->selections.at(definition.members[1].memberID);
    world->duringMove = [this, second] {
        world->duringMove = nullptr;
        world->window(second).position = place(QStringLiteral("DISPLAY-A"), 5, QStringLiteral("SPACE-5"));
    };
    start(definition);

    EXPECT_EQ(coordinator->phase().value(), WorkspaceMigrationPhase::paused);
    EXPECT_EQ(message(), QStringLiteral("窗口在预检后被移动，已停止后续迁移；继续时会重新核验。"));
    const WorkspaceMigrationOperation paused = storedRun();
    EXPECT_EQ(paused.status, WorkspaceMigrationStatus::active);
    const auto failed = paused.latestProgress(definition.members[1].memberID);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->phase, WorkspaceMigrationMemberPhase::failed);
    // The failure came from the run's own check, so a diagnostic is made for it: the phase's name
    // as operation, the shown message as text, and the system version given in SetUp.
    ASSERT_EQ(failed->diagnostics.size(), 1u);
    EXPECT_EQ(failed->diagnostics[0].operation, QStringLiteral("moving"));
    EXPECT_EQ(failed->diagnostics[0].message, message());
    EXPECT_EQ(failed->diagnostics[0].systemVersion, QStringLiteral("Version 14.5"));
    // The place where the window was actually found is recorded, not the one expected.
    EXPECT_EQ(failed->observedPosition->spaceID, 5u);

    run(coordinator->resume(paused.intent.operationID));
    EXPECT_EQ(coordinator->phase().value(), WorkspaceMigrationPhase::completed);
    EXPECT_EQ(storedRun().status, WorkspaceMigrationStatus::completed);
    // Resuming raises the operation's version by one, so progress recorded after it is told apart
    // from that of the paused attempt. Only the resumed part reaches a commit, hence one in all.
    EXPECT_EQ(storedRun().operationVersion, paused.operationVersion + 1);
    EXPECT_EQ(commits.size(), 1u);
}

// Resuming a finished operation must not save it again. The windows are verified, and the callback
// gets a second commit that says it did not apply, while the catalog's revision stays the same.
TEST_F(MigrationRunTest, ResumingACommittedOperationOnlyVerifiesAndReportsTheReceipt)
{
    const WorkspaceDefinition definition = sceneWithWindows(2);
    start(definition);
    const WorkspaceMigrationOperation completed = storedRun();
    const std::uint64_t catalogRevision = run(repository->latestDocument()).catalogRevision;
    // Cleared so that the counts below cover the resume alone; the first run has already moved the
    // window.
    world->calls.clear();

    run(coordinator->resume(completed.intent.operationID));
    EXPECT_EQ(coordinator->phase().value(), WorkspaceMigrationPhase::completed);
    EXPECT_EQ(message(), QStringLiteral("已找到本次操作的保存回执，并重新核验窗口；未重复提交。"));
    ASSERT_EQ(commits.size(), 2u);
    EXPECT_FALSE(commits[1].didApply);
    EXPECT_EQ(run(repository->latestDocument()).catalogRevision, catalogRevision);
    EXPECT_EQ(world->count(QStringLiteral("move 1")) + world->count(QStringLiteral("setFrame 1")), 0);
}

// With no such operation in the journal there is nothing to run, so the world must not see a
// single driver call, not even to acquire the Scene.
TEST_F(MigrationRunTest, ResumingAnUnknownOperationPausesWithoutARun)
{
    run(coordinator->resume(QUuid::createUuid()));
    EXPECT_EQ(coordinator->phase().value(), WorkspaceMigrationPhase::paused);
    EXPECT_EQ(message(), QStringLiteral("找不到待完成的迁移记录。"));
    EXPECT_TRUE(world->calls.isEmpty());
}

TEST_F(MigrationRunTest, AWindowLargerThanItsTileIsCompensatedAndTheTilesRefitted)
{
    // A visible frame 1200 wide gives two tiles of 600, which is too narrow for the first window's
    // minimum of 640 set below.
    world->resolvedTarget.visibleFrame = WorkspaceRect(1440, -155, 1200, 1055);
    const WorkspaceDefinition definition = sceneWithWindows(2);
    world->minimumSizes[1] = WorkspaceSize{640, 0};
    start(definition);

    EXPECT_EQ(coordinator->phase().value(), WorkspaceMigrationPhase::completed) << message().toStdString();
    // The world lists the frame requests for both windows in the order they were made. The window
    // comes out 40 too wide, so it is asked for 600 - 40 = 560; when that does not help, its tile
    // grows to 640. The last 560 has another origin than the first: it is what 1200 - 640 leaves
    // for the second window.
    std::vector<double> widths;
    for (const WorkspaceRect& frame : world->requestedFrames)
        widths.push_back(frame.size.width);
    // Laid out at 600, asked for 600 − 1 × 40 at the first attempt, then given the learned 640.
    EXPECT_EQ(widths, (std::vector<double>{600, 600, 560, 640, 560}));
}

// The draft is saved unchanged, and still counts as a new version both times. Each save also
// replaces the completion identifier, so a completion prepared under an older version cannot be
// mistaken for the current one. Saving a draft ends in paused and leaves the Scene's location
// alone.
TEST_F(MigrationRunTest, SavingADraftTwiceRaisesTheVersionTwiceWithNewCompletionIdentifiers)
{
    const WorkspaceDefinition definition = sceneWithWindows(1);
    const WorkspaceMigrationOperation operation = begin(definition.workspaceID);
    run(coordinator->saveLayoutDraft(operation.intent.operationID, operation.draft));
    const QUuid firstCompletion = coordinator->operation().value()->completionOperationID;
    run(coordinator->saveLayoutDraft(operation.intent.operationID, operation.draft));

    const WorkspaceMigrationOperation saved = stored(operation.intent.operationID);
    EXPECT_EQ(saved.operationVersion, operation.operationVersion + 2);
    EXPECT_NE(saved.completionOperationID, firstCompletion);
    EXPECT_NE(firstCompletion, operation.completionOperationID);
    EXPECT_EQ(coordinator->phase().value(), WorkspaceMigrationPhase::paused);
    EXPECT_EQ(message(), QStringLiteral("本次布局草稿已保存；继续时将重新核验所有成员，Scene 保存位置尚未改变。"));
}

// The sheet says in words that the migration is gone; the operation it looked for is in the log.
TEST_F(MigrationRunTest, ADraftForAMigrationThatIsGoneIsRefusedInWordsAndLogsTheOperation)
{
    // A fixed identifier in lower case, so that the upper-case form expected in the log can be
    // written out literally.
    const QUuid gone(QStringLiteral("{a1b2c3d4-0000-4000-8000-0000000000ee}"));
    // Has to exist before the call, since it collects only what is logged during its lifetime.
    const LogCapture log;
    run(coordinator->saveLayoutDraft(gone, WorkspaceMigrationDraft()));

    EXPECT_EQ(coordinator->phase().value(), WorkspaceMigrationPhase::paused);
    EXPECT_EQ(message(), QStringLiteral("布局草稿未保存：找不到这次迁移的记录，它可能已被取消或已完成。"));
    const QStringList lines = log.texts(lcSceneMigration());
    // Asserted, not merely expected, because the next check reads the first line.
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("migration layout draft failed operation=A1B2C3D4-0000-4000-8000-0000000000EE: ")))
        << lines[0].toStdString();
}

// Covers cancel when no run is going, where the identifier passed in decides which operation is
// meant. An active one becomes cancelled; a completed one is refused, and neither its status nor
// the phase changes.
TEST_F(MigrationRunTest, CancelWithoutARunCancelsTheStoredOperationAndRefusesACompletedOne)
{
    const WorkspaceDefinition definition = sceneWithWindows(1);
    const WorkspaceMigrationOperation operation = begin(definition.workspaceID);
    run(coordinator->cancel(operation.intent.operationID));
    EXPECT_EQ(stored(operation.intent.operationID).status, WorkspaceMigrationStatus::cancelled);
    EXPECT_EQ(coordinator->phase().value(), WorkspaceMigrationPhase::cancelled);
    EXPECT_EQ(message(), QStringLiteral("已取消后续迁移；已移动的窗口保留实际位置。"));

    // A cancelled operation no longer blocks the Scene, so a new start goes through and supplies
    // the completed operation for the second half.
    start(definition);
    ASSERT_EQ(coordinator->phase().value(), WorkspaceMigrationPhase::completed);
    run(coordinator->cancel(coordinator->operation().value()->intent.operationID));
    EXPECT_EQ(coordinator->phase().value(), WorkspaceMigrationPhase::completed);
    EXPECT_EQ(storedRun().status, WorkspaceMigrationStatus::completed);
}

// The move fails with two diagnostics from the window server, and the journal must keep both, in
// order, instead of making one of its own. Their detail becomes the journalled message, a missing
// code stays missing, and the run adds the source and target, which the native diagnostics do not
// carry.
TEST_F(MigrationRunTest, AFailedMoveJournalsTheWindowServersDiagnosticsInOrder)
{
    const WorkspaceDefinition definition = sceneWithWindows(2);
    WorkspaceSpaceDiagnostic first{QStringLiteral("move"), QStringLiteral("bridge"), 7, QStringLiteral("refused"),
                                   1001, 501, {}, QStringLiteral("Version 14.5"), QUuid::createUuid()};
    // Shares the first one's values except operation and code, so the journal's order can be read
    // from those two fields.
    WorkspaceSpaceDiagnostic second = first;
    second.operation = QStringLiteral("confirm");
    second.code = std::nullopt;
    world->moveError = std::make_exception_ptr(WorkspaceMigrationNativeFailure({first, second}));
    start(definition);

    EXPECT_EQ(coordinator->phase().value(), WorkspaceMigrationPhase::paused);
    const auto failed = storedRun().latestProgress(definition.members[0].memberID);
    ASSERT_TRUE(failed);
    ASSERT_EQ(failed->diagnostics.size(), 2u);
    EXPECT_EQ(failed->diagnostics[0].operation, QStringLiteral("move"));
    EXPECT_EQ(failed->diagnostics[0].code, 7);
    EXPECT_EQ(failed->diagnostics[0].message, QStringLiteral("refused"));
    EXPECT_EQ(failed->diagnostics[1].operation, QStringLiteral("confirm"));
    EXPECT_FALSE(failed->diagnostics[1].code);
    for (const WorkspaceMigrationDiagnostic& diagnostic : failed->diagnostics) {
        EXPECT_EQ(diagnostic.source->displayUUID, QStringLiteral("DISPLAY-A"));
        EXPECT_EQ(diagnostic.target->displayUUID, QStringLiteral("DISPLAY-B"));
    }
    // The run stops at the first failing member, so the second has no progress record at all.
    EXPECT_FALSE(storedRun().latestProgress(definition.members[1].memberID)) << "the second member was not reached";
}

// From the saving phase on, a failure means something else to the user: the windows have moved,
// but whether the location was saved is open. The message therefore opens with that sentence,
// followed by the error's own text.
TEST_F(MigrationRunTest, AFailureWhileSavingTellsThatTheWindowsMovedButTheLocationIsNotSaved)
{
    const WorkspaceDefinition definition = sceneWithWindows(1);
    coordinator->beginRun(definition.workspaceID, targetPlace());
    // Set by hand in place of a whole run, because the phase at the time of the failure is what
    // selects the opening sentence.
    coordinator->phase().set(WorkspaceMigrationPhase::saving);
    run(coordinator->recordFailure(
        std::make_exception_ptr(WorkspaceLifecycleError::workspaceNotFound(definition.workspaceID))));

    EXPECT_EQ(coordinator->phase().value(), WorkspaceMigrationPhase::paused);
    EXPECT_TRUE(message().startsWith(QStringLiteral("窗口已移动，Scene 位置尚未确认保存："))) << message().toStdString();
    // Longer than the opening sentence alone, so the error must have added some text of its own.
    EXPECT_GT(message().size(), QStringLiteral("窗口已移动，Scene 位置尚未确认保存：").size());
}

// The error is given as a function, so it is made when its test runs and not while the suite is
// being registered. The name is used in the gtest name and may hold only letters, digits and
// underscores.
struct FailureOutcomeCase {
    std::string name;
    std::function<std::exception_ptr()> error;
    bool stopRequested;
    WorkspaceMigrationPhase expected;
};

class FailureOutcomeTest : public MigrationRunTest, public ::testing::WithParamInterface<FailureOutcomeCase> {};

// Used by the cases below, where only the kind matters; the detail just has to be non-empty for
// the message check.
std::exception_ptr failureOf(WorkspaceMigrationFailure::Kind kind)
{
    return std::make_exception_ptr(WorkspaceMigrationFailure(kind, QStringLiteral("detail")));
}

// Calls the recorder on a run that was begun but has done nothing, so that the error and the stop
// request alone decide the phase. Whatever the outcome, the message must not be empty.
TEST_P(FailureOutcomeTest, DecidesBetweenPausedAndCancelled)
{
    const WorkspaceDefinition definition = sceneWithWindows(1);
    coordinator->beginRun(definition.workspaceID, targetPlace());
    // Set after beginRun, so that the request belongs to the run whose failure is recorded.
    coordinator->setCancellationRequested(GetParam().stopRequested);
    run(coordinator->recordFailure(GetParam().error()));
    EXPECT_EQ(coordinator->phase().value(), GetParam().expected);
    EXPECT_FALSE(message().isEmpty());
}

// Without a stop, the kinds viewpoint, layout and disappeared pause the run, while the kind
// cancelled and a CancellationError count as a cancellation. Once a stop was requested, an
// unrelated error ends in cancelled too; the same workspaceNotFound error pauses in the saving
// test above, where no stop was requested.
INSTANTIATE_TEST_SUITE_P(
    Errors, FailureOutcomeTest,
    ::testing::Values(
        FailureOutcomeCase{"viewpoint", [] { return failureOf(WorkspaceMigrationFailure::Kind::viewpoint); }, false,
                           WorkspaceMigrationPhase::paused},
        FailureOutcomeCase{"layout", [] { return failureOf(WorkspaceMigrationFailure::Kind::layout); }, false,
                           WorkspaceMigrationPhase::paused},
        FailureOutcomeCase{"disappeared", [] { return failureOf(WorkspaceMigrationFailure::Kind::disappeared); },
                           false, WorkspaceMigrationPhase::paused},
        FailureOutcomeCase{"cancelledKind", [] { return failureOf(WorkspaceMigrationFailure::Kind::cancelled); },
                           false, WorkspaceMigrationPhase::cancelled},
        FailureOutcomeCase{"taskCancellation", [] { return std::make_exception_ptr(CancellationError()); }, false,
                           WorkspaceMigrationPhase::cancelled},
        FailureOutcomeCase{"anyErrorAfterStop",
                           [] {
                               return std::make_exception_ptr(
                                   WorkspaceLifecycleError::workspaceNotFound(QUuid::createUuid()));
                           },
                           true, WorkspaceMigrationPhase::cancelled}),
    [](const ::testing::TestParamInfo<FailureOutcomeCase>& info) { return info.param.name; });

} // namespace

} // namespace sorvan::test
