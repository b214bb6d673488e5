// The check before and after every step of a run.

#include "MigrationTest.h"

#include "model/WorkspaceLifecycleError.h"
#include "repository/WorkspaceRepositoryRequest.h"
#include "scenes/migration/WorkspaceMigrationFailure.h"

#include <functional>
#include <ostream>
#include <set>
#include <string>

namespace sorvan::test {
namespace {

using Kind = WorkspaceMigrationFailure::Kind;

const WorkspaceMigrationFailure stopped(Kind::cancelled,
                                        QStringLiteral("已取消后续迁移；已完成的窗口操作保留实际结果。"));
const WorkspaceMigrationFailure viewpointChanged(
    Kind::viewpoint,
    QStringLiteral("观察到桌面或前台应用发生变化，已停止后续步骤；无法判断是用户切换还是应用副作用，未切回原视角。"));
const WorkspaceMigrationFailure sceneChanged(
    Kind::conflict, QStringLiteral("Scene 配置版本已变化；保留实际位置，请按最新配置发起新的迁移。"));
const WorkspaceMigrationFailure targetChanged(
    Kind::unavailable, QStringLiteral("目标屏幕、桌面或可用区域发生变化，已停止；未自动改选其他位置。"));
// Has the same kind as sceneChanged, so the kind alone does not tell a changed draft from a
// changed Scene.
const WorkspaceMigrationFailure draftChanged(Kind::conflict,
                                             QStringLiteral("本次迁移草稿版本已变化，旧结果不能继续使用。"));

// A run in the middle of a migration: a Scene of two members, a stored operation that the
// coordinator has loaded, and a viewpoint baseline. A test then changes the repository or the
// world and looks at how check() reacts.
class RunCheck : public MigrationTest {
protected:
    void SetUp() override
    {
        MigrationTest::SetUp();
        scene_ = saveScene(2);
        operation_ = begin(scene_.workspaceID);
        // begin() writes the operation straight to the repository, so the coordinator has to load
        // it before it can compare draft versions.
        run(coordinator->loadPendingOperation(scene_.workspaceID));
        beginRunWithBaseline(scene_.workspaceID);
        // Taking the baseline has already captured the viewpoint once. Without this, that call
        // would show up in the lists that the tests compare with the check's own calls.
        world->calls.clear();
    }

    // Updates a freshly read copy and leaves scene_ alone, so scene_ keeps the revision from
    // before the edit and is out of date when check() passes it on.
    void editScene()
    {
        WorkspaceDefinition edited = scene(scene_.workspaceID);
        edited.name = QStringLiteral("Renamed");
        run(repository->apply({edited.workspaceID, edited.revision, QUuid::createUuid(),
                               WorkspaceRepositoryRequest::Change::update(edited)}));
    }

    // Sends the revision from SetUp, so it fits a Scene that has not been edited since. No case
    // below combines sceneEdited with sceneDeleted.
    void deleteScene()
    {
        run(repository->apply({scene_.workspaceID, scene_.revision, QUuid::createUuid(),
                               WorkspaceRepositoryRequest::Change::deleteWorkspace()}));
    }

    // Hands over the Scene and the target as they were when the run began. Whatever a test changed
    // in the repository or the world after that is the difference the check has to find.
    Task<void> check() { return coordinator->ensureRunCanContinue(scene_, target()); }

    WorkspaceDefinition scene_;
    WorkspaceMigrationOperation operation_;
};

// Listed in the order in which the check looks for them. The two Scene problems belong to the same
// step.
enum class Problem { stopRequest, viewpoint, sceneEdited, sceneDeleted, target, draft };

struct OrderCase {
    std::string name;
    std::set<Problem> problems;
    // Empty when the check must pass.
    std::optional<WorkspaceMigrationFailure> failure;
    QStringList calls; // of the driver during the check
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const OrderCase& c, std::ostream* os)
{
    *os << c.name;
}

class RunCheckOrder : public RunCheck, public ::testing::WithParamInterface<OrderCase> {};

// Sets up several problems at once and expects the failure of the earliest. The driver's calls
// show how far the check got: "capture" belongs to the viewpoint and "resolve" to the target. The
// stop request, the Scene and the draft add no call of their own.
TEST_P(RunCheckOrder, ThrowsTheFirstFailingCheckAndRunsNoLaterOne)
{
    const auto& problems = GetParam().problems;
    // The draft first: a new draft needs the Scene as the migration pinned it.
    if (problems.contains(Problem::draft))
        replaceDraft(stored(operation_.id()));
    if (problems.contains(Problem::stopRequest))
        coordinator->setCancellationRequested(true);
    // Changes the frontmost application and leaves the displays as they are, so the application
    // alone is enough to count as a changed viewpoint.
    if (problems.contains(Problem::viewpoint))
        world->viewpoint.frontmostApplicationBundleIdentifier = QStringLiteral("com.example.mail");
    if (problems.contains(Problem::sceneEdited))
        editScene();
    if (problems.contains(Problem::sceneDeleted))
        deleteScene();
    // The height goes from 1055 to 985 while the place stays the same.
    if (problems.contains(Problem::target))
        world->resolvedTarget.visibleFrame.size.height -= 70; // the Dock came up
    world->calls.clear();

    if (GetParam().failure)
        EXPECT_EQ(failureOf<WorkspaceMigrationFailure>(check()), GetParam().failure);
    else
        EXPECT_NO_THROW(run(check()));
    EXPECT_EQ(world->calls, GetParam().calls);
}

const QString capture = QStringLiteral("capture");
const QString resolve = QStringLiteral("resolve");

// From the second case on, the failing cases with several problems each drop the one that won
// before, so the next check in line becomes the first to fail. SceneBeforeTarget, for example, has
// lost the stop request and the viewpoint change: the capture passes, the Scene fails, and
// "resolve" is missing from the calls.
INSTANTIATE_TEST_SUITE_P(
    Checks, RunCheckOrder,
    ::testing::Values(
        OrderCase{"AllClear", {}, std::nullopt, {capture, resolve}},
        OrderCase{"StopRequestWinsOverEverything",
                  {Problem::stopRequest, Problem::viewpoint, Problem::sceneEdited, Problem::target, Problem::draft},
                  stopped,
                  {}},
        OrderCase{"ViewpointBeforeScene",
                  {Problem::viewpoint, Problem::sceneEdited, Problem::target, Problem::draft},
                  viewpointChanged,
                  {capture}},
        OrderCase{"SceneBeforeTarget", {Problem::sceneEdited, Problem::target, Problem::draft}, sceneChanged, {capture}},
        OrderCase{"SceneDeleted", {Problem::sceneDeleted}, sceneChanged, {capture}},
        OrderCase{"TargetBeforeDraft", {Problem::target, Problem::draft}, targetChanged, {capture, resolve}},
        OrderCase{"DraftVersion", {Problem::draft}, draftChanged, {capture, resolve}}),
    [](const auto& info) { return info.param.name; });

// Cancelling the task itself must end in the same failure as setCancellationRequested, not in a
// bare cancellation error, and before the driver is asked for anything.
TEST_F(RunCheck, ACancelledTaskStopsLikeAStopRequest)
{
    auto handle = spawn(loop.executor(), check());
    // Comes before the loop is run, so the check finds the cancellation before its first driver
    // call.
    handle.cancel();
    loop.runFor(std::chrono::milliseconds(0));
    ASSERT_TRUE(handle.isFinished());
    // Written out by hand because failureOf takes a task and runs it to its end, which leaves no
    // handle to cancel.
    try {
        handle.result();
        ADD_FAILURE() << "no error";
    } catch (const WorkspaceMigrationFailure& failure) {
        EXPECT_EQ(failure, stopped);
    }
    EXPECT_EQ(world->calls, QStringList{});
}

// The driver's errors must arrive with their own type. A check that turned them into a
// WorkspaceMigrationFailure would fail here.
TEST_F(RunCheck, ErrorsOfTheViewpointReadAndOfTheTargetResolutionPassThrough)
{
    world->resolveError = std::make_exception_ptr(WorkspaceLifecycleError::unavailable(QStringLiteral("gone")));
    EXPECT_EQ(failureOf<WorkspaceLifecycleError>(check()), WorkspaceLifecycleError::unavailable(QStringLiteral("gone")));

    // resolveError is still set. The capture comes first, so its error is the one that arrives.
    world->captureError = std::make_exception_ptr(WorkspaceLifecycleError::unavailable(QStringLiteral("read")));
    EXPECT_EQ(failureOf<WorkspaceLifecycleError>(check()), WorkspaceLifecycleError::unavailable(QStringLiteral("read")));
}

// Uses the plain fixture, so no operation was begun or loaded and there is no draft version to
// compare. The viewpoint and the target are still checked.
TEST_F(MigrationTest, BeforeTheOperationExistsTheCheckCoversTheRest)
{
    const WorkspaceDefinition mine = saveScene(1);
    beginRunWithBaseline(mine.workspaceID);
    world->calls.clear();
    EXPECT_NO_THROW(run(coordinator->ensureRunCanContinue(mine, target())));
    EXPECT_EQ(world->calls, (QStringList{QStringLiteral("capture"), QStringLiteral("resolve")}));
}

// How the target resolved now may differ from the one the run began with.
struct TargetCase {
    std::string name;
    // Both start out equal to target(). `begun` is what the caller passes to the check, `fresh` is
    // what the world will resolve.
    std::function<void(WorkspaceSceneTarget& begun, WorkspaceSceneTarget& fresh)> change;
    bool continues;
};

void PrintTo(const TargetCase& c, std::ostream* os)
{
    *os << c.name;
}

class ResolvedTarget : public RunCheck, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(ResolvedTarget, MustBeTheSamePlaceAndScreenArea)
{
    WorkspaceSceneTarget begun = target();
    // The world's target is passed by reference, so an edit to `fresh` changes the driver's next
    // answer.
    GetParam().change(begun, world->resolvedTarget);
    if (GetParam().continues)
        EXPECT_NO_THROW(run(coordinator->ensureRunCanContinue(scene_, begun)));
    else
        EXPECT_EQ(failureOf<WorkspaceMigrationFailure>(coordinator->ensureRunCanContinue(scene_, begun)),
                  targetChanged);
}

// Names, labels, the time of observation and the display's number may differ, and so may a Space
// UUID that one side lacks. The rest must match exactly: half a point in the frame or another
// letter case in the display's UUID stops the run. The Space's number and its UUID each count
// alone: SPACE-9 fails although the number is still 2, and number 5 fails although the UUID is
// still SPACE-2.
INSTANTIATE_TEST_SUITE_P(
    Targets, ResolvedTarget,
    ::testing::Values(
        TargetCase{"Same", [](auto&, auto&) {}, true},
        TargetCase{"SpaceUUIDLearntSince", [](auto& begun, auto&) { begun.position.spaceUUID = std::nullopt; }, true},
        TargetCase{"SpaceUUIDNoLongerGiven", [](auto&, auto& fresh) { fresh.position.spaceUUID = std::nullopt; }, true},
        TargetCase{"DisplayRenamedAndSpaceRelabelled",
                   [](auto&, auto& fresh) {
                       fresh.position.displayName = QStringLiteral("Studio Display");
                       fresh.position.spaceLabel = QStringLiteral("桌面 7");
                       fresh.position.observedAt = fresh.position.observedAt.addSecs(60);
                   },
                   true},
        TargetCase{"DisplayRenumbered", [](auto&, auto& fresh) { fresh.displayID = 9; }, true},
        TargetCase{"VisibleFrameMovedByHalfAPoint", [](auto&, auto& fresh) { fresh.visibleFrame.origin.y += 0.5; },
                   false},
        TargetCase{"PrimaryDisplayHeightChanged", [](auto&, auto& fresh) { fresh.primaryDisplayHeight = 1080; },
                   false},
        TargetCase{"SeparateSpacesSwitchedOff", [](auto&, auto& fresh) { fresh.separateSpaces = false; }, false},
        TargetCase{"OtherSpaceUUID", [](auto&, auto& fresh) { fresh.position.spaceUUID = QStringLiteral("SPACE-9"); },
                   false},
        TargetCase{"OtherSpaceNumber", [](auto&, auto& fresh) { fresh.position.spaceID = 5; }, false},
        TargetCase{"DisplayUUIDInOtherCase",
                   [](auto&, auto& fresh) { fresh.position.displayUUID = QStringLiteral("display-b"); }, false},
        TargetCase{"ResolvedInAnEarlierRun",
                   [](auto& begun, auto&) { begun.position.runtimeSessionID = QUuid::createUuid(); }, false}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace sorvan::test
