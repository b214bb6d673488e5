// The program's migration driver over the Scene coordinator and the simulated desktop.

#include "CoordinatorTest.h"

#include "model/WorkspaceMigrationNativeFailure.h"
#include "model/WorkspaceRuntimeSession.h"
#include "platform/NotificationCenter.h"
#include "platform/WorkspaceNotifications.h"
#include "platform/sim/SimSpaceBridge.h"
#include "scenes/coordinator/WorkspaceMigrationLiveDriver.h"
#include "scenes/coordinator/WorkspaceMigrationViewpointCapture.h"
#include "scenes/migration/WorkspaceMigrationFailure.h"
#include "system/spaces/SorvanSpaceBridge.h"

#include <functional>
#include <string>

namespace sorvan::test {

namespace {

using Kind = WorkspaceMigrationFailure::Kind;

// Gives the expected error as one value, so that a test can compare kind and detail together in a
// single EXPECT_EQ.
WorkspaceMigrationFailure failure(Kind kind, const QString& detail)
{
    return WorkspaceMigrationFailure(kind, detail);
}

// The live driver of a coordinator over the two-display desktop, with one application's
// window (token `id`) on Space 1 of display 1; that application is frontmost.
class LiveMigrationDriverTest : public CoordinatorTest {
protected:
    // The order follows what each step needs: the driver is handed the notification center, the
    // window needs its application, and the token needs both. The application is made frontmost by
    // its pid, which is why an untouched fixture captures com.example.notes as the frontmost
    // application.
    void SetUp() override
    {
        CoordinatorTest::SetUp();
        center = std::make_shared<platform::NotificationCenter>(loop.executor());
        driver = liveMigrationDriver(coordinator, {center, nullptr});
        app = launchApp(QStringLiteral("com.example.notes"));
        window = openWindow(app, WorkspaceRect(100, 100, 600, 400));
        id = token(app, window);
        sim().desktop().setFrontmostApplication(app.pid);
    }

    // Awaits the task and wraps its value on return, so a task that ends normally never gives an
    // empty optional; inspect() relies on that when it dereferences the result unchecked. An error
    // from the task passes through the co_await and stays visible to failureOf.
    template <class T>
    static Task<std::optional<T>> optional(Task<T> task)
    {
        co_return co_await std::move(task);
    }
    WorkspaceMigrationWindowObservation inspect() { return *run(optional(driver.inspect(*id))); }
    // Takes the display and Space numbers of the simulated desktop, and the two must belong
    // together: the tests use Space 1 or 3 with display 1 or 2 respectively.
    WorkspaceSceneTarget target(std::uint32_t display, std::uint64_t space)
    {
        return run(driver.resolveTarget(location(display, space)));
    }
    // The index is a zero-based place in the snapshot, not a display number as in target():
    // displayUUID(0) goes with display 1. An index out of range throws from at(), and the display
    // must have a UUID because the optional is dereferenced unchecked.
    QString displayUUID(std::size_t index) { return *sim().desktop().snapshot().displays.at(index).uuid; }
    // Both arguments are zero-based places as well: spaceUUID(1, 0) is the first Space of the
    // second display, whose number is 3.
    QString spaceUUID(std::size_t display, std::size_t space)
    {
        return sim().desktop().snapshot().displays.at(display).spaces.at(space).uuid;
    }
    // Replaces the loaded images with a SkyLight image for which the driver then reports the
    // bridging symbol as unavailable. Reading is not affected: inspect() and target() still work
    // afterwards, as the failed move below shows, so only a change of Space is hit.
    void makeBridgeUnavailable()
    {
        sim().loadedImages().setImages({sim::SimSpaceBridge::skyLightImage(false).loaded(
            SorvanSpaceBridge::skyLightImagePath, sim::SimSpaceBridge::skyLightSlide)});
    }

    // Shared with the driver, so a notification posted here by a test reaches the driver's
    // observers.
    std::shared_ptr<platform::NotificationCenter> center;
    WorkspaceMigrationDriver driver;
    sim::SimProcess app;
    sim::SimWindow window;
    // Empty until SetUp has opened the window. Tests dereference it without a check.
    std::optional<WorkspaceWindowID> id;
};

TEST_F(LiveMigrationDriverTest, CapturesTheSpaceOfEveryDisplayAndTheFrontmostApplication)
{
    const WorkspaceMigrationViewpoint viewpoint = run(driver.captureViewpoint());

    // The whole value is compared, its time included, so clock->now() has to be read before the
    // loop runs again. Displays 1 and 2 show Spaces 1 and 3, each the first in its display's list.
    const WorkspaceMigrationViewpoint expected{currentRuntimeSessionID(),
                                               {{displayUUID(0), 1, spaceUUID(0, 0)}, {displayUUID(1), 3, spaceUUID(1, 0)}},
                                               QStringLiteral("com.example.notes"),
                                               clock->now()};
    EXPECT_EQ(viewpoint, expected);
}

struct FrontmostCase {
    std::string name;
    // Runs after SetUp has made the application frontmost, so it spoils a state from which the
    // capture would otherwise succeed.
    std::function<void(sim::SimDesktop&, std::int32_t pid)> script;
};

class FrontmostApplicationTest : public LiveMigrationDriverTest,
                                 public ::testing::WithParamInterface<FrontmostCase> {};

// The three ways to have no usable frontmost application end in one and the same refusal. A
// viewpoint with an empty application identifier must not come back, as nothing could later be
// compared with it.
TEST_P(FrontmostApplicationTest, ThatCannotBeConfirmedFailsTheCapture)
{
    GetParam().script(sim().desktop(), app.pid);
    const std::optional<WorkspaceMigrationFailure> error =
        failureOf<WorkspaceMigrationFailure>(driver.captureViewpoint());
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, failure(Kind::viewpoint, QStringLiteral("前台应用未能核验，不能确认后台视角保持。")));
}

INSTANTIATE_TEST_SUITE_P(
    LiveMigrationDriver, FrontmostApplicationTest,
    ::testing::Values(
        FrontmostCase{"None", [](sim::SimDesktop& desktop, std::int32_t) { desktop.setFrontmostApplication(0); }},
        FrontmostCase{"Terminated",
                      [](sim::SimDesktop& desktop, std::int32_t pid) {
                          // The script leaves the frontmost pid alone and only marks its process
                          // as ended, so the capture has to look at the state of the process and
                          // not just at whether there is a pid.
                          desktop.updateProcess(pid, [](sim::SimProcess& process) { process.terminated = true; });
                      }},
        FrontmostCase{"WithoutBundleIdentifier",
                      [](sim::SimDesktop& desktop, std::int32_t pid) {
                          // The application runs and is frontmost, but a viewpoint names it by
                          // bundle identifier, and here there is none to record.
                          desktop.updateProcess(pid, [](sim::SimProcess& process) { process.bundleIdentifier.clear(); });
                      }}),
    [](const ::testing::TestParamInfo<FrontmostCase>& info) { return info.param.name; });

// One display that cannot be identified fails the capture as a whole, although the other two
// displays and the frontmost application are readable. No partial viewpoint is returned.
TEST_F(LiveMigrationDriverTest, ADisplayWithoutIdentityFailsTheCapture)
{
    // The uuid is the one thing not filled in below; name, frame and Space are complete, so the
    // refusal can only come from the missing identity.
    sim::SimDisplay third;
    third.id = 7;
    third.name = QStringLiteral("Projector");
    third.frame = WorkspaceRect(3360, 0, 800, 600);
    third.visibleFrame = third.frame;
    third.spaces = {sim::SimSpace{9, QStringLiteral("SPACE-9")}};
    // Matches the id of the display's only Space, which keeps the current desktop valid and rules
    // it out as the cause.
    third.currentSpace = 9;
    sim().desktop().addDisplay(third);

    const std::optional<WorkspaceMigrationFailure> error =
        failureOf<WorkspaceMigrationFailure>(driver.captureViewpoint());
    ASSERT_TRUE(error);
    EXPECT_EQ(*error,
              failure(Kind::viewpoint, QStringLiteral("屏幕身份或当前桌面读取不完整，不能确认后台视角保持。")));
}

TEST_F(LiveMigrationDriverTest, AnUnreadableTopologyFailsWithTheReadsDiagnostics)
{
    // Makes the read of displays and Spaces fail as a whole. The error type differs from the test
    // above: a native failure carrying diagnostics, where an incomplete but readable topology
    // gives a viewpoint failure.
    sim().desktop().setConnectionID(0);
    const std::optional<WorkspaceMigrationNativeFailure> error =
        failureOf<WorkspaceMigrationNativeFailure>(driver.captureViewpoint());
    ASSERT_TRUE(error);
    ASSERT_FALSE(error->diagnostics.empty());
    // Shows that the diagnostics are passed on from the read instead of being replaced by one in
    // the migration's own domain.
    EXPECT_NE(error->diagnostics.front().domain, QStringLiteral("Sorvan.WorkspaceMigration")) << "the read's own";
}

// One display's Space, from a hand-made topology: display 5 in the groups given.
struct DisplayCase {
    std::string name;
    std::optional<QString> uuid;
    // A display may be named by more than one group; the cases below use this to make its current
    // Space ambiguous.
    std::vector<WorkspaceManagedDisplaySpaces> groups;
    std::optional<WorkspaceMigrationViewpoint::Display> expected;  // none: the viewpoint failure
};

// Needs no coordinator and no simulated desktop, because viewpointDisplay works on nothing but the
// display and the topology passed to it.
class ViewpointDisplayTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(ViewpointDisplayTest, NeedsTheDisplaysIdentityAndOneCurrentSpaceOfItsOwn)
{
    const DisplayCase& c = GetParam();
    WorkspaceSpaceTopology topology;
    // The display is number 5 in all cases. Only its uuid and the groups vary, so a group that
    // lists just display 6 does not cover it.
    topology.displays = {WorkspaceDisplaySnapshot{WorkspaceDisplayID{5}, c.uuid, QStringLiteral("Studio"), {}, {}}};
    topology.groups = c.groups;
    if (c.expected) {
        EXPECT_EQ(viewpointDisplay(topology.displays[0], topology), *c.expected);
        return;
    }
    // viewpointDisplay is a plain function that throws directly, whereas failureOf is given a
    // task, so the error is caught by hand here.
    try {
        viewpointDisplay(topology.displays[0], topology);
        ADD_FAILURE() << "no error";
    } catch (const WorkspaceMigrationFailure& error) {
        EXPECT_EQ(error.kind, Kind::viewpoint);
        EXPECT_EQ(error.detail, QStringLiteral("屏幕身份或当前桌面读取不完整，不能确认后台视角保持。"));
    }
}

// Builds a group whose Spaces get the identities "S1", "S2" and so on from their numbers, except
// Space 4, which gets none. The current Space is not checked against the list, which is what
// allows the case where Space 3 is current among Spaces 1 and 2.
WorkspaceManagedDisplaySpaces group(std::set<std::uint32_t> displays, std::vector<std::uint64_t> spaces,
                                    std::optional<std::uint64_t> current)
{
    WorkspaceManagedDisplaySpaces made;
    made.managedDisplayIdentifier = QStringLiteral("group");
    for (std::uint32_t display : displays)
        made.displayIDs.insert(WorkspaceDisplayID{display});
    for (std::uint64_t space : spaces)
        made.spaces.push_back(WorkspaceSpaceDescriptor{WorkspaceSpaceID{space},
                                                       space == 4 ? std::nullopt : std::optional(QStringLiteral("S%1").arg(space)),
                                                       WorkspaceSpaceKind{}, 0});
    if (current)
        made.currentSpaceID = WorkspaceSpaceID{*current};
    return made;
}

// A Space without identity is accepted and recorded with its number alone, while a display without
// one is refused. In GroupsDisagree, display 5 is in two groups whose current Spaces are 1 and 2,
// so there is no single answer; in InNoGroup there is no answer at all.
INSTANTIATE_TEST_SUITE_P(
    LiveMigrationDriver, ViewpointDisplayTest,
    ::testing::Values(
        DisplayCase{"Known", QStringLiteral("D5"), {group({5}, {1, 2}, 2)},
                    WorkspaceMigrationViewpoint::Display{QStringLiteral("D5"), 2, QStringLiteral("S2")}},
        DisplayCase{"SpaceWithoutIdentity", QStringLiteral("D5"), {group({5}, {4}, 4)},
                    WorkspaceMigrationViewpoint::Display{QStringLiteral("D5"), 4, std::nullopt}},
        DisplayCase{"WithoutUUID", std::nullopt, {group({5}, {1, 2}, 2)}, std::nullopt},
        DisplayCase{"GroupsDisagree", QStringLiteral("D5"), {group({5}, {1}, 1), group({5, 6}, {2}, 2)}, std::nullopt},
        DisplayCase{"CurrentSpaceNotItsOwn", QStringLiteral("D5"), {group({5}, {1, 2}, 3)}, std::nullopt},
        DisplayCase{"InNoGroup", QStringLiteral("D5"), {group({6}, {1}, 1)}, std::nullopt}),
    [](const ::testing::TestParamInfo<DisplayCase>& info) { return info.param.name; });

TEST_F(LiveMigrationDriverTest, EachWorkspaceNotificationGivesOneCaptureUntilStopped)
{
    // The callback holds this vector by reference, so it has to outlive the observation that
    // stop() ends.
    std::vector<WorkspaceMigrationViewpointResult> results;
    const std::function<void()> stop =
        driver.observeViewpoint([&](const WorkspaceMigrationViewpointResult& result) { results.push_back(result); });
    for (const QString& name :
         {platform::WorkspaceNotifications::activeSpaceDidChange, platform::WorkspaceNotifications::didActivateApplication,
          platform::WorkspaceNotifications::didLaunchApplication,
          platform::WorkspaceNotifications::didTerminateApplication}) {
        // All four are posted before the loop is run to idle, so four results also mean that
        // notifications close together are not merged into one capture.
        center->post(name);
    }
    loop.runUntilIdle();
    ASSERT_EQ(results.size(), 4u);
    for (const WorkspaceMigrationViewpointResult& result : results)
        EXPECT_TRUE(std::holds_alternative<WorkspaceMigrationViewpoint>(result));

    // A capture that fails is delivered, not thrown.
    sim().desktop().setFrontmostApplication(0);
    // One more notification, now with no frontmost application: the fifth result holds the error
    // as an exception_ptr, and the observation stays in place after it.
    center->post(platform::WorkspaceNotifications::didActivateApplication);
    loop.runUntilIdle();
    ASSERT_EQ(results.size(), 5u);
    ASSERT_TRUE(std::holds_alternative<std::exception_ptr>(results.back()));

    stop();
    for (const QString& name :
         {platform::WorkspaceNotifications::activeSpaceDidChange, platform::WorkspaceNotifications::didActivateApplication,
          platform::WorkspaceNotifications::didLaunchApplication,
          platform::WorkspaceNotifications::didTerminateApplication}) {
        center->post(name);
    }
    // The loop has to run again before counting, since a capture still being started after stop()
    // would otherwise go unnoticed. The count stays at 4 + 1 = 5.
    loop.runUntilIdle();
    EXPECT_EQ(results.size(), 5u);
}

// preflightFrame over the inspected window with its bounds and move capability edited.
struct FrameCase {
    std::string name;
    // None means that the capability could not be read, which is told apart from a window known to
    // be unmovable by the reason given.
    std::optional<bool> canMove;
    double offset;  // of the requested frame's x from the window's
    std::optional<QString> reason;  // none: allowed
};

class PreflightFrameTest : public LiveMigrationDriverTest, public ::testing::WithParamInterface<FrameCase> {};

// Only the copy in the observation is edited, and the simulated window stays as it was. The
// outcome therefore shows that preflightFrame judges by the observation it is given.
TEST_P(PreflightFrameTest, AllowsAnUnmovableWindowOnlyWhereItAlreadyIs)
{
    WorkspaceMigrationWindowObservation observation = inspect();
    observation.window.canMove = GetParam().canMove;
    WorkspaceRect frame = observation.window.bounds;
    // The window was opened at x 100, so an offset of 300 asks for x 400 and one of 0.5 for x
    // 100.5.
    frame.origin.x += GetParam().offset;
    if (!GetParam().reason) {
        EXPECT_NO_THROW(run(driver.preflightFrame(observation, frame)));
        return;
    }
    const auto error = failureOf<WorkspaceMigrationFailure>(driver.preflightFrame(observation, frame));
    ASSERT_TRUE(error);
    // The reason comes first and the rest of the sentence is common to both refusals, so the table
    // needs to hold only the part that differs.
    EXPECT_EQ(*error, failure(Kind::unavailable, *GetParam().reason + QStringLiteral("，当前布局需要几何调整；整组迁移未开始。")));
}

// The capability matters only when the frame differs: with offset 0, unmovable and unknown windows
// both pass. Half a point already counts as a different place, so there is no rounding to hide a
// small move, and an unknown capability is refused like a missing one.
INSTANTIATE_TEST_SUITE_P(
    LiveMigrationDriver, PreflightFrameTest,
    ::testing::Values(FrameCase{"UnmovableInPlace", false, 0, std::nullopt},
                      FrameCase{"UnknownInPlace", std::nullopt, 0, std::nullopt},
                      FrameCase{"MovableElsewhere", true, 300, std::nullopt},
                      FrameCase{"UnmovableHalfAPointAway", false, 0.5, QStringLiteral("此窗口不支持移动位置")},
                      FrameCase{"UnknownElsewhere", std::nullopt, 300, QStringLiteral("窗口移动能力尚未核验")}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return info.param.name; });

// preflight towards Space 3 on display 2 (or Space 1, where the window is).
struct PreflightCase {
    std::string name;
    // Null leaves the observation as it was read.
    std::function<void(WorkspaceWindow&)> edit;
    std::uint64_t targetSpace;
    bool bridgeAvailable;
    // The expected result: no error, the refusal for a window that is not showing, or the native
    // failure that names the missing symbol.
    enum { allowed, hiddenOrMinimised, bridge } outcome;
};

class PreflightTest : public LiveMigrationDriverTest, public ::testing::WithParamInterface<PreflightCase> {};

TEST_P(PreflightTest, RefusesWhatCannotMoveUnseen)
{
    const PreflightCase& c = GetParam();
    WorkspaceMigrationWindowObservation observation = inspect();
    if (c.edit)
        c.edit(observation.window);
    // Space 3 belongs to display 2, and the other number used in the table, Space 1, to display 1.
    // The target is resolved while the bridge is still there, so taking the bridge away affects
    // only the preflight itself.
    const WorkspaceSceneTarget to = target(c.targetSpace == 3 ? 2 : 1, c.targetSpace);
    if (!c.bridgeAvailable)
        makeBridgeUnavailable();
    switch (c.outcome) {
    case PreflightCase::allowed:
        EXPECT_NO_THROW(run(driver.preflight(observation, to)));
        break;
    case PreflightCase::hiddenOrMinimised: {
        const auto error = failureOf<WorkspaceMigrationFailure>(driver.preflight(observation, to));
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, failure(Kind::unavailable,
                                  QStringLiteral("最小化或隐藏窗口的后台恢复尚未通过视角核验，整组迁移未开始。")));
        break;
    }
    case PreflightCase::bridge: {
        const auto error = failureOf<WorkspaceMigrationNativeFailure>(driver.preflight(observation, to));
        ASSERT_TRUE(error);
        ASSERT_EQ(error->diagnostics.size(), 1u);
        EXPECT_EQ(error->diagnostics[0].detail,
                  QStringLiteral("SkyLight 本地符号 SLSPerformAsynchronousBridgedWindowManagementOperation 不可用"));
        // The diagnostic names the Space the window was to go to, not Space 1 where it is.
        EXPECT_EQ(error->diagnostics[0].spaceIDs, std::vector<WorkspaceSpaceID>{WorkspaceSpaceID{3}});
        break;
    }
    }
}

// These three edit the observation only; the simulated window remains visible throughout.
const auto minimised = [](WorkspaceWindow& window) { window.minimizedState = WindowBooleanState::value(true); };
const auto hidden = [](WorkspaceWindow& window) { window.hiddenState = WindowBooleanState::value(true); };
// A state that could not be read is refused just like a hidden window, because it cannot be shown
// that the window is visible.
const auto unknownHidden = [](WorkspaceWindow& window) {
    window.hiddenState = WindowBooleanState::unknown(QStringLiteral("no answer"));
};

// The bridge is needed only for a change of Space, so a window already on Space 1 passes without
// it. The hidden and minimised checks do not depend on that: such a window is refused even when it
// is on the target Space and would not have to move.
INSTANTIATE_TEST_SUITE_P(
    LiveMigrationDriver, PreflightTest,
    ::testing::Values(PreflightCase{"ToAnotherSpace", nullptr, 3, true, PreflightCase::allowed},
                      PreflightCase{"OnTheTargetSpaceWithoutTheBridge", nullptr, 1, false, PreflightCase::allowed},
                      PreflightCase{"ToAnotherSpaceWithoutTheBridge", nullptr, 3, false, PreflightCase::bridge},
                      PreflightCase{"Minimised", minimised, 3, true, PreflightCase::hiddenOrMinimised},
                      PreflightCase{"MinimisedOnTheTargetSpace", minimised, 1, true, PreflightCase::hiddenOrMinimised},
                      PreflightCase{"Hidden", hidden, 3, true, PreflightCase::hiddenOrMinimised},
                      PreflightCase{"HiddenStateUnknown", unknownHidden, 1, true, PreflightCase::hiddenOrMinimised}),
    [](const ::testing::TestParamInfo<PreflightCase>& info) { return info.param.name; });

TEST_F(LiveMigrationDriverTest, InspectReadsTheWindowAndWhereItIs)
{
    const WorkspaceMigrationWindowObservation observation = inspect();
    EXPECT_EQ(observation.window.id, *id);
    EXPECT_EQ(observation.window.exactWindowID, window.number);
    EXPECT_EQ(observation.position.displayUUID, displayUUID(0));
    EXPECT_EQ(observation.position.spaceID, 1u);
    EXPECT_EQ(observation.position.runtimeSessionID, currentRuntimeSessionID());

    // The token from SetUp is used again after its process has ended. The error then says that the
    // window has disappeared, a different kind from a window that is merely unavailable.
    sim().desktop().terminateProcess(app.pid);
    const auto error = failureOf<WorkspaceMigrationFailure>(optional(driver.inspect(*id)));
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, failure(Kind::disappeared, QStringLiteral("原窗口所属进程已结束，精确窗口已不存在。")));
}

TEST_F(LiveMigrationDriverTest, MoveTakesTheWindowToTheTargetSpaceWithoutSwitchingTo)
{
    const WorkspaceSceneTarget to = target(2, 3);
    const WorkspaceMigrationWindowObservation observation = inspect();
    run(driver.move(observation, to));
    // The set is exactly Space 3: the window has left Space 1 and is not on both.
    EXPECT_EQ(sim().desktop().window(window.number)->spaces, std::set<std::uint64_t>{3});
    EXPECT_EQ(sim().desktop().display(1)->currentSpace, 1u);
    EXPECT_EQ(sim().desktop().display(2)->currentSpace, 3u);

    // Without the window server's number nothing is tried.
    WorkspaceMigrationWindowObservation unnumbered = observation;
    // Done on a copy, since the number is the only thing this second attempt should lack. The
    // target is Space 1, so the window still being on Space 3 at the end proves that no move took
    // place.
    unnumbered.window.exactWindowID.reset();
    const auto error = failureOf<WorkspaceMigrationFailure>(driver.move(unnumbered, target(1, 1)));
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, failure(Kind::unavailable, QStringLiteral("未取得保留 AX 窗口对应的精确系统窗口 ID。")));
    EXPECT_EQ(sim().desktop().window(window.number)->spaces, std::set<std::uint64_t>{3});
}

// Calls move without a preflight before it: move itself has to report the missing bridge, and the
// window must still be on Space 1 afterwards.
TEST_F(LiveMigrationDriverTest, AnUnconfirmedMoveFailsWithTheMovesDiagnostics)
{
    makeBridgeUnavailable();
    const auto error = failureOf<WorkspaceMigrationNativeFailure>(driver.move(inspect(), target(2, 3)));
    ASSERT_TRUE(error);
    ASSERT_FALSE(error->diagnostics.empty());
    EXPECT_EQ(sim().desktop().window(window.number)->spaces, std::set<std::uint64_t>{1});
}

TEST_F(LiveMigrationDriverTest, SetFrameReturnsTheFrameReadBack)
{
    // With a minimum of 700 by 200, the request for 500 by 300 ends as 700 by 300: the width is
    // raised, while the height is above its minimum and stays. The returned frame has to be this
    // one and not the one asked for, as a caller would otherwise take the window to be narrower
    // than it is.
    sim().desktop().updateWindow(window.number,
                                 [](sim::SimWindow& made) { made.minimumSize = WorkspaceSize{700, 200}; });
    const WorkspaceRect placed = run(driver.setFrame(*id, WorkspaceRect(200, 150, 500, 300), emptyCheckpoint()));
    EXPECT_EQ(placed, WorkspaceRect(200, 150, 700, 300));
    EXPECT_EQ(sim().desktop().window(window.number)->bounds, placed);
}

TEST_F(LiveMigrationDriverTest, AcquireTakesTheSceneAsABackgroundMigrationUntilReleased)
{
    const QUuid scene = QUuid::createUuid();
    driver.acquire(scene);
    EXPECT_TRUE(coordinator->isBusy(scene));
    try {
        // Taking a Scene is not reentrant: the second call fails although it comes from the same
        // driver, and its error names the operation that holds the Scene.
        driver.acquire(scene);
        ADD_FAILURE() << "taken twice";
    } catch (const WorkspaceLifecycleError& error) {
        EXPECT_EQ(error, WorkspaceLifecycleError::operationInProgress(scene, QStringLiteral("后台迁移")));
    }
    // The second argument says whether the migration was verified. With false the Scene is free
    // again but its status is unconfirmed; with true it is open.
    driver.release(scene, false);
    EXPECT_FALSE(coordinator->isBusy(scene));
    EXPECT_EQ(coordinator->status(scene), WorkspaceRuntimeStatus::unconfirmed());
    driver.acquire(scene);
    driver.release(scene, true);
    EXPECT_EQ(coordinator->status(scene), WorkspaceRuntimeStatus::open()) << "a verified migration leaves it applied";
}

TEST_F(LiveMigrationDriverTest, OnceTheCoordinatorIsGoneTheSceneCannotBeTakenOrPrepared)
{
    const QUuid scene = QUuid::createUuid();
    // Dropping the test's reference is enough to make the service count as closed, so the driver,
    // built from the coordinator in SetUp, must not keep it alive.
    coordinator.reset();
    const WorkspaceLifecycleError closed = WorkspaceLifecycleError::unavailable(QStringLiteral("Scene 服务已关闭"));
    try {
        driver.acquire(scene);
        ADD_FAILURE() << "taken";
    } catch (const WorkspaceLifecycleError& error) {
        EXPECT_EQ(error, closed);
    }
    // Release has to stay callable without a coordinator, so that a migration that is ending does
    // not fail on giving the Scene back.
    EXPECT_NO_THROW(driver.release(scene, true));
    WorkspaceDefinition definition;
    definition.workspaceID = scene;
    // The same error as from acquire, but delivered through the task, so failureOf can read it.
    const auto error = failureOf<WorkspaceLifecycleError>(driver.prepareMembers(definition, emptyCheckpoint()));
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, closed);
    // The window reads go on: they need no coordinator.
    EXPECT_EQ(inspect().position.spaceID, 1u);
}

} // namespace

} // namespace sorvan::test
