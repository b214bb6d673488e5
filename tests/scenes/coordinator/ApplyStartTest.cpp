/*
 * Checks how an apply starts and how it ends when something stands in its way: a busy Scene, a
 * presentation that throws, an unknown Scene, a wrong screen, members that cannot be prepared, or
 * a cancel. The last tests cover the order of arranging and how far a window may be off its tile
 * before it is moved. Each sets up a Scene or an ID, calls the coordinator, and then reads traces
 * such as the Scene's status, the `changes` count, the presentations made and the window frames on
 * the simulated desktop.
 */
#include "ApplySceneTest.h"

#include "foundation/CancellationError.h"
#include "foundation/LogCapture.h"
#include "foundation/TaskHandle.h"
#include "model/WorkspaceLayoutNodeDefinition.h"
#include "scenes/coordinator/WorkspaceLocationConstraintError.h"

#include <QRegularExpression>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

using State = WorkspaceApplyPaneState;

class ApplyStart : public ApplySceneTest {};

struct BusyCase {
    std::string name;
    // Null stands for the rebinding case, where the Scene is held by a mark the test itself must
    // keep alive instead of by a status.
    std::function<void(WorkspaceCoordinator&, const QUuid&)> occupy;
    // What the Scene must still show after the refusal. The rebinding case expects closed: being
    // rebound makes a Scene busy without showing in its status.
    WorkspaceRuntimeStatus statusAfter;
};

void PrintTo(const BusyCase& c, std::ostream* os)
{
    *os << c.name;
}

class ApplyWhileBusy : public ApplyStart, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(ApplyWhileBusy, IsRefusedAndChangesNothing)
{
    makeScene(1);
    // Declared outside the branch so that the mark lasts until the end of the test. Inside the
    // braces it would be destroyed before the apply is tried.
    std::optional<WorkspaceCoordinator::RebindingMark> rebinding;
    if (GetParam().occupy) {
        GetParam().occupy(*coordinator, definition.workspaceID);
    } else {
        rebinding.emplace(coordinator->markRebinding(definition.workspaceID, QStringLiteral("rebind")));
    }
    const WorkspaceRect before = frameOf(0);

    const auto refusal = failureOf<WorkspaceLifecycleError>(
        coordinator->apply(definition.workspaceID, std::nullopt, nullptr, [](const QString&) {}));

    ASSERT_TRUE(refusal);
    // The operation named is the one refused, not the one in progress: in the rebinding case it is
    // still the apply's name and not "rebind".
    EXPECT_EQ(*refusal, WorkspaceLifecycleError::operationInProgress(definition.workspaceID, QStringLiteral("应用布局")));
    EXPECT_EQ(coordinator->status(definition.workspaceID), GetParam().statusAfter);
    EXPECT_TRUE(presentations.empty());
    // Zero also covers the setup: putting the Scene into its busy status with setStatus does not
    // count here either.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(frameOf(0), before);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, ApplyWhileBusy,
    ::testing::Values(
        BusyCase{"Opening", [](WorkspaceCoordinator& c, const QUuid& id) { c.setStatus(id, WorkspaceRuntimeStatus::opening()); },
                 WorkspaceRuntimeStatus::opening()},
        BusyCase{"Closing", [](WorkspaceCoordinator& c, const QUuid& id) { c.setStatus(id, WorkspaceRuntimeStatus::closing()); },
                 WorkspaceRuntimeStatus::closing()},
        BusyCase{"Deleting",
                 [](WorkspaceCoordinator& c, const QUuid& id) { c.setStatus(id, WorkspaceRuntimeStatus::deleting()); },
                 WorkspaceRuntimeStatus::deleting()},
        BusyCase{"BeingRebound", nullptr, WorkspaceRuntimeStatus::closed()}),
    CaseName());

// A presentation whose panes cannot be shown.
class UnpresentablePresentation final : public WorkspaceApplyPresenting {
public:
    void present(const WorkspaceDefinition&, const std::map<QUuid, WorkspaceRect>&) override
    {
        // The same type and text as the factory that throws, so one set of expectations serves
        // both cases.
        throw std::runtime_error("no panel");
    }
    void setState(WorkspaceApplyPaneState, const QUuid&) override {}
    void dismissAll() override {}
    void setCancelAction(std::function<void()>) override {}
};

// The two cases fail at different points: one while the presentation is being made, the other once
// it exists and is told to show its panes.
struct BrokenPresentationCase {
    std::string name;
    WorkspaceApplyPresentationFactory make;
};

void PrintTo(const BrokenPresentationCase& c, std::ostream* os)
{
    *os << c.name;
}

class ApplyWithABrokenPresentation : public ApplyStart, public ::testing::WithParamInterface<BrokenPresentationCase> {};

TEST_P(ApplyWithABrokenPresentation, FailsWithoutLeavingTheSceneBusy)
{
    makeScene(1);
    // The factory is handed over at creation, so the case needs a coordinator of its own. It
    // shares the fixture's repository, where makeScene saved the Scene.
    coordinator = WorkspaceCoordinator::create(WorkspaceCoordinatorServices{
        MainExecutor(loop.executor()), clock, repository, windowAccess, *spaces, sim().system().workspace, *adapters,
        nullptr, nullptr, GetParam().make, chooser, editorWindows, makeMigrationDriver});

    for (int attempt = 0; attempt < 2; ++attempt) {
        // The second attempt meets the presentation again, not a refusal as busy.
        const auto error = failureOf<std::runtime_error>(
            coordinator->apply(definition.workspaceID, std::nullopt, nullptr, [](const QString&) {}));
        ASSERT_TRUE(error) << "attempt " << attempt;
        EXPECT_STREQ(error->what(), "no panel");
        EXPECT_FALSE(coordinator->isBusy(definition.workspaceID));
        // The failed apply does not put the earlier status back; the Scene is left unconfirmed.
        EXPECT_EQ(coordinator->status(definition.workspaceID), WorkspaceRuntimeStatus::unconfirmed());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ApplyWithABrokenPresentation,
    ::testing::Values(
        BrokenPresentationCase{"MakingItThrows",
                               []() -> std::shared_ptr<WorkspaceApplyPresenting> {
                                   // The return type is spelled out because a body that only
                                   // throws would be deduced as void, which does not fit the
                                   // factory.
                                   throw std::runtime_error("no panel");
                               }},
        BrokenPresentationCase{"ShowingItsPanesThrows",
                               [] { return std::make_shared<UnpresentablePresentation>(); }}),
    CaseName());

// Meant to be spawned: the coordinator and the ID are held by value in the coroutine's frame,
// while `refusal` is a reference and must outlive the task. Only a lifecycle error is recorded;
// another exception stays with the task's handle.
Task<void> recordRefusal(std::shared_ptr<WorkspaceCoordinator> coordinator, QUuid workspaceID,
                         std::optional<WorkspaceLifecycleError>& refusal)
{
    std::function<void(const QString&)> progress = [](const QString&) {};
    try {
        co_await coordinator->apply(workspaceID, std::nullopt, nullptr, std::move(progress));
    } catch (const WorkspaceLifecycleError& error) {
        refusal = error;
    }
}

TEST_F(ApplyStart, ASecondApplyOfTheSameSceneIsRefusedWhileTheFirstRuns)
{
    makeScene(1);
    std::optional<WorkspaceLifecycleError> refusal;
    std::optional<TaskHandle<void>> second;
    onPaneState = [&](const QUuid&, State state) {
        // Starting the second apply from the first one's pane callback guarantees that the first
        // is under way. The check on `second` keeps a later arranging state from spawning another,
        // and the callback only spawns, since it cannot wait for a task while the first apply is
        // calling it.
        if (state == State::arranging && !second) {
            second.emplace(spawn(loop.executor(), recordRefusal(coordinator, definition.workspaceID, refusal)));
        }
    };
    // The refused second apply must not disturb the first, which still ends without failures.
    EXPECT_TRUE(apply().empty());
    ASSERT_TRUE(refusal);
    EXPECT_EQ(*refusal, WorkspaceLifecycleError::operationInProgress(definition.workspaceID, QStringLiteral("应用布局")));
}

TEST_F(ApplyStart, AnUnknownSceneEndsUnconfirmedWithoutAnythingShown)
{
    const QUuid unknown = QUuid::createUuid();
    // The last argument is an empty progress callback, which is allowed: the cancelling test
    // passes one as well.
    const auto error = failureOf<WorkspaceLifecycleError>(coordinator->apply(unknown, std::nullopt, nullptr, {}));
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, WorkspaceLifecycleError::workspaceNotFound(unknown));
    // A status is kept even for an ID without a Scene. Unlike the refusal of a busy Scene, this
    // apply got as far as changing it.
    EXPECT_EQ(coordinator->status(unknown), WorkspaceRuntimeStatus::unconfirmed());
    EXPECT_TRUE(presentations.empty());
    EXPECT_EQ(changes, 2) << "busy at the start, at rest at the end";
}

TEST_F(ApplyStart, AnotherChosenScreenIsRefusedBeforeAnythingIsShown)
{
    makeScene(1);
    // The Scene is bound to display 1, so display 2 is a real screen but the wrong one.
    const auto error = failureOf<WorkspaceLifecycleError>(
        coordinator->apply(definition.workspaceID, screenOf(2), nullptr, [](const QString&) {}));
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, WorkspaceLifecycleError::unavailable(QStringLiteral("所选屏幕与 Scene 固定位置不同，请使用更改位置操作")));
    EXPECT_EQ(coordinator->status(definition.workspaceID), WorkspaceRuntimeStatus::unconfirmed());
    EXPECT_TRUE(presentations.empty());

    platform::Screen unnumbered = screenOf(1);
    // Drops the whole description, and with it the screen number, while the rest of the value is
    // still display 1's.
    unnumbered.deviceDescription = platform::Value::fromMap({});
    EXPECT_TRUE(failureOf<WorkspaceLifecycleError>(
        coordinator->apply(definition.workspaceID, unnumbered, nullptr, [](const QString&) {})))
        << "a screen without its number is not the target's";

    // Kept for last because it does show panes. That it runs at all also shows that the two
    // refusals did not leave the Scene busy.
    EXPECT_TRUE(apply(screenOf(1)).empty()) << "the target's own screen";
}

TEST_F(ApplyStart, TheLocationMismatchMarkIsClearedAtTheStartAlsoWhenTheApplyFails)
{
    makeScene(1);
    // Left by a re-validation that found the window elsewhere.
    sim().desktop().setWindowSpaces(members[0].window.number, {2});
    const WorkspaceWindowID window = token(members[0].app, members[0].window);
    const WorkspaceSceneTarget resolved = target();
    // Calls the re-validation directly, as a way to set the mark without an apply: the window is
    // now on space 2 while the Scene is bound to desktop 1.
    EXPECT_TRUE(failureOf<WorkspaceLocationConstraintError>(coordinator->revalidateApply(
        window, definition, resolved, WorkspaceCoordinator::RevalidationForm::arranging)));
    // Without this, the zero at the end could also mean that the mark had not been set.
    ASSERT_EQ(coordinator->locationMismatchWorkspaceIDs().count(definition.workspaceID), 1u);

    // An apply refused for its screen is used so that the clearing cannot be the work of a
    // successful arrangement.
    EXPECT_TRUE(failureOf<WorkspaceLifecycleError>(
        coordinator->apply(definition.workspaceID, screenOf(2), nullptr, [](const QString&) {})));
    EXPECT_EQ(coordinator->locationMismatchWorkspaceIDs().count(definition.workspaceID), 0u);
}

TEST_F(ApplyStart, AMemberWhosePreparationFailsIsReportedAndTheOthersAreStillArranged)
{
    makeScene(2);
    // The second member's application is neither running nor installed.
    definition = saveScene({QStringLiteral("com.example.app0"), QStringLiteral("com.example.missing")},
                           WorkspaceLocationBinding::bound(location(1, 1)));
    // `members` still holds the windows from makeScene, and app0 is first in both Scenes, so index
    // 0 means the same window before and after the new save.
    const WorkspaceRect before = frameOf(0);

    const std::vector<QString> failures = apply();

    // Two lines for one failed member: the member's own text is the second. In the next test,
    // where nothing is placed, it stands alone.
    ASSERT_EQ(failures.size(), 2u);
    // Said in words; the identifier is for the log.
    EXPECT_EQ(failures[1],
              QStringLiteral("这个 Scene 中的一个应用未安装，所以没有打开它。请安装它，或在编辑器中把它从这个 Scene 中移除。"));
    EXPECT_TRUE(std::holds_alternative<WorkspaceRuntimeStatus::Partial>(coordinator->status(definition.workspaceID).cases()));
    EXPECT_NE(frameOf(0), before) << "the member with a window is placed";
    EXPECT_EQ(presentation().dismissals, 1);
}

TEST_F(ApplyStart, ASceneWhoseMembersAllFailIsBlockedBeforeAnyWindowMoves)
{
    makeScene(1);
    // The only member's application is neither running nor installed.
    definition = saveScene({QStringLiteral("com.example.missing")}, WorkspaceLocationBinding::bound(location(1, 1)));
    // Must exist before the apply to catch its lines. The duration expected below is exactly zero
    // because the clock does not advance during this apply.
    LogCapture log;

    const std::vector<QString> failures = apply();

    ASSERT_EQ(failures.size(), 1u);
    EXPECT_FALSE(failures[0].contains(QStringLiteral("com.example.missing"))) << "the identifier is for the log";
    EXPECT_EQ(coordinator->status(definition.workspaceID), WorkspaceRuntimeStatus::blocked(failures[0]));
    // The check of screens and desktops is the only text: no line about arranging a member
    // follows, so the apply ended before that stage.
    EXPECT_EQ(progress, QStringList{QStringLiteral("正在检查所有成员的屏幕和桌面…")});
    EXPECT_EQ(presentation().dismissals, 1);
    EXPECT_EQ(changes, 3);
    // Its end is counted in the log as any other apply's: nothing placed.
    EXPECT_EQ(log.texts(lcWorkspaceApply()).filter(QRegularExpression(QStringLiteral("^apply "))),
              QStringList{QStringLiteral("apply complete duration_ms=0.000000 placed=0 pending=0 failures=1")});
}

// An apply whose application never answers its launch, stopped half a second in: it ends at
// once with CancellationError, its panes dismissed and the Scene at rest, nothing moved.
TEST_F(ApplyStart, CancellingEndsTheApplyAtOnceWithNothingMoved)
{
    makeScene(1);
    sim::SimInstalledApplication silent = installApp(QStringLiteral("com.example.silent"), QStringLiteral("Silent"));
    // `silent` is a copy, so the flag takes effect only by installing the application again with
    // it.
    silent.openNeverAnswers = true;
    sim().desktop().installApplication(silent);
    definition = saveScene({QStringLiteral("com.example.app0"), QStringLiteral("com.example.silent")},
                           WorkspaceLocationBinding::bound(location(1, 1)));
    const WorkspaceRect before = frameOf(0);
    const TaskHandle<std::vector<QString>> applying =
        spawn(loop.executor(), coordinator->apply(definition.workspaceID, std::nullopt, nullptr, {}));
    // Half a second brings the apply to its wait for the launch; the assertion after it makes sure
    // that there is still something to cancel.
    loop.runFor(500ms);
    ASSERT_TRUE(coordinator->isApplying(definition.workspaceID));
    const double cancelled = clock->uptime();

    coordinator->cancelApply(definition.workspaceID);
    loop.runUntilIdle();

    ASSERT_TRUE(applying.isFinished());
    EXPECT_THROW(applying.result(), CancellationError);
    // Equal uptimes show that the apply did not sit out the launch's wait before it ended.
    EXPECT_DOUBLE_EQ(clock->uptime(), cancelled);
    EXPECT_FALSE(coordinator->isApplying(definition.workspaceID));
    EXPECT_FALSE(coordinator->status(definition.workspaceID).isTransient());
    EXPECT_EQ(presentation().dismissals, 1);
    EXPECT_EQ(frameOf(0), before);
    // The silent application fails this apply too, so at least one line is expected. Had the Scene
    // stayed busy, the call would have thrown instead.
    EXPECT_TRUE(apply().size() >= 1) << "the Scene can be applied again";
}

TEST_F(ApplyStart, MembersAreArrangedInTheLayoutsLeafOrder)
{
    makeScene(3);
    // The last member's tile comes first in the layout.
    WorkspaceDefinition reordered = definition;
    // The layout itself is untouched. Its leaves, first to last, belonged to app0, app1 and app2,
    // and after the swap belong to app2, app1 and app0, while the member list keeps its order.
    std::swap(reordered.members[0].layoutLeafID, reordered.members[2].layoutLeafID);
    const WorkspaceRepositoryRequest request{reordered.workspaceID, reordered.revision, QUuid::createUuid(),
                                             WorkspaceRepositoryRequest::Change::update(reordered)};
    run(repository->apply(request));
    // Reads the Scene back so that the helpers work from what was saved, not from the copy made
    // before the update.
    definition = stored();

    EXPECT_TRUE(apply().empty());
    // Skips the first text, the check of screens and desktops, and takes the three that name a
    // member.
    EXPECT_EQ(progress.mid(1, 3), (QStringList{QStringLiteral("正在恢复显示并排列 com.example.app2…"),
                                               QStringLiteral("正在恢复显示并排列 com.example.app1…"),
                                               QStringLiteral("正在恢复显示并排列 com.example.app0…")}));
}

struct ToleranceCase {
    std::string name;
    WorkspaceRect offset;  // added to the tile's frame, field by field
    bool moved;
};

void PrintTo(const ToleranceCase& c, std::ostream* os)
{
    *os << c.name;
}

class ApplyTolerance : public ApplyStart, public ::testing::WithParamInterface<ToleranceCase> {};

TEST_P(ApplyTolerance, AWindowCloseToItsTileIsLeftThereButStillRaised)
{
    makeScene(1);
    const WorkspaceRect tile = tilesAsWindowFrames()[0];
    const WorkspaceRect& d = GetParam().offset;
    // For the offset {2, 2, -12, -12} the window starts two points off the tile's origin both
    // ways, and twelve points narrower and shorter.
    const WorkspaceRect start{tile.minX() + d.origin.x, tile.minY() + d.origin.y, tile.width() + d.size.width,
                              tile.height() + d.size.height};
    sim().desktop().updateWindow(members[0].window.number, [&](sim::SimWindow& w) { w.bounds = start; });

    EXPECT_TRUE(apply().empty());
    // Either the exact tile or the exact start: a window that is left alone is not nudged closer.
    EXPECT_EQ(frameOf(0), GetParam().moved ? tile : start);
    // Checked in all three cases, so the application must come to the front even when its window
    // did not need to move.
    EXPECT_EQ(sim().desktop().snapshot().frontmostPID, members[0].app.pid);
    EXPECT_EQ(coordinator->status(definition.workspaceID), WorkspaceRuntimeStatus::open());
    // Flipped back into the layout's coordinates, in which applied frames are stored. In the
    // tolerated case this is the window's own frame, not the tile's.
    EXPECT_EQ(stored().appliedLayout->frames.at(leaf(0)), flipped(frameOf(0), target().primaryDisplayHeight))
        << "the frame it has is the one recorded";
}

// The cases sit on both sides of the limits: an origin two points off is accepted and three is
// not, a size twelve points short is accepted and thirteen is not.
INSTANTIATE_TEST_SUITE_P(Frames, ApplyTolerance,
                         ::testing::Values(ToleranceCase{"WithinTwoPointsAndTwelve", {2, 2, -12, -12}, false},
                                           ToleranceCase{"ThreePointsOff", {3, 0, 0, 0}, true},
                                           ToleranceCase{"ThirteenPointsNarrower", {0, 0, -13, 0}, true}),
                         CaseName());

} // namespace
} // namespace sorvan::test
