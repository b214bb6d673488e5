/*
 * Checks the state the coordinator keeps for each Scene ID: its status, its rebinding mark and the
 * windows chosen for its tiles. An operation acquires a Scene, which makes it opening, and later
 * releases it, either plainly or as arranged; the tables give the outcome for each starting
 * status. A rebind holds the Scene through a mark object instead, and the hold ends with that
 * object. `changes` counts what the observer is told, and the remaining tests cover the main actor
 * rule and the services the coordinator is created with.
 */
#include "CoordinatorTest.h"

#include "localisation/L10n.h"
#include "model/WorkspaceLifecycleError.h"

#include <thread>

namespace sorvan::test {
namespace {

// No test here stores a Scene under this ID; statuses, marks and windows are kept by ID alone.
const QUuid kScene(QStringLiteral("{0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9}"));
// The operation's name as passed to acquireWorkspace. It comes back in the error and inside the
// sentence shown to the user.
const QString kMigration = QStringLiteral("后台迁移");

// `status` and `rebinding` are set up independently of each other, and `acquired` is the expected
// outcome.
struct AcquireCase {
    const char* name;
    std::optional<WorkspaceRuntimeStatus> status;  // none: no entry
    bool rebinding;
    bool acquired;
};

void PrintTo(const AcquireCase& c, std::ostream* os)
{
    *os << c.name;
}

class Acquire : public CoordinatorTest, public ::testing::WithParamInterface<AcquireCase> {};

// A Scene that is taken becomes opening with one change reported; a refused one keeps its status
// and reports none.
TEST_P(Acquire, TakesASceneAtRestAndRefusesABusyOne)
{
    const AcquireCase& c = GetParam();
    if (c.status) {
        coordinator->setStatus(kScene, *c.status);
    }
    // Declared outside the branch so that the mark lasts until the test ends; inside it, the
    // rebinding would be over before the attempt.
    std::optional<WorkspaceCoordinator::RebindingMark> rebind;
    if (c.rebinding) {
        rebind.emplace(coordinator->markRebinding(kScene, QStringLiteral("更新 Scene 位置")));
    }
    // Taken after the preparations, so it shows what the refused attempt itself did.
    const auto before = coordinator->statuses();

    if (c.acquired) {
        coordinator->acquireWorkspace(kScene, kMigration);
        EXPECT_EQ(coordinator->status(kScene), WorkspaceRuntimeStatus::opening());
        // The one change is the acquisition: setStatus above is not counted.
        EXPECT_EQ(changes, 1);
        return;
    }
    // Caught by hand because the error's value and its message are checked, not just its type.
    try {
        coordinator->acquireWorkspace(kScene, kMigration);
        FAIL() << "acquired";
    } catch (const WorkspaceLifecycleError& error) {
        // The error carries the name passed to this very call, whatever status or mark made the
        // Scene busy.
        EXPECT_EQ(error, WorkspaceLifecycleError::operationInProgress(kScene, kMigration));
        EXPECT_EQ(L10n::localizedDescription(error),
                  QStringLiteral("这个 Scene 正在后台迁移，请等待当前操作完成"));
    }
    EXPECT_EQ(coordinator->statuses(), before);
    EXPECT_EQ(changes, 0);
}

// Seven states count as rest, among them blocked and unconfirmed, so a Scene can be taken again
// after a failed operation. The last two cases show that a rebinding mark refuses by itself, with
// or without a status entry.
INSTANTIATE_TEST_SUITE_P(
    WorkspaceCoordinator, Acquire,
    ::testing::Values(AcquireCase{"NoEntry", std::nullopt, false, true},
                      AcquireCase{"Closed", WorkspaceRuntimeStatus::closed(), false, true},
                      AcquireCase{"Open", WorkspaceRuntimeStatus::open(), false, true},
                      AcquireCase{"Partial", WorkspaceRuntimeStatus::partial(QStringLiteral("x")), false, true},
                      AcquireCase{"Blocked", WorkspaceRuntimeStatus::blocked(QStringLiteral("x")), false, true},
                      AcquireCase{"AwaitingWindows", WorkspaceRuntimeStatus::awaitingWindows(1, 1), false, true},
                      AcquireCase{"Unconfirmed", WorkspaceRuntimeStatus::unconfirmed(), false, true},
                      AcquireCase{"Opening", WorkspaceRuntimeStatus::opening(), false, false},
                      AcquireCase{"Closing", WorkspaceRuntimeStatus::closing(), false, false},
                      AcquireCase{"Deleting", WorkspaceRuntimeStatus::deleting(), false, false},
                      AcquireCase{"ClosedWhileBeingRebound", WorkspaceRuntimeStatus::closed(), true, false},
                      AcquireCase{"NoEntryWhileBeingRebound", std::nullopt, true, false}),
    CaseName());

// One starting status with two expected results, since both tests below run over the same table.
struct ReleaseCase {
    const char* name;
    std::optional<WorkspaceRuntimeStatus> status;  // none: no entry
    std::optional<WorkspaceRuntimeStatus> after;
    // After an operation that left every window in its tile (a verified migration).
    std::optional<WorkspaceRuntimeStatus> afterArranged;
};

void PrintTo(const ReleaseCase& c, std::ostream* os)
{
    *os << c.name;
}

class Release : public CoordinatorTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(Release, EndsATransientStatusAndAlwaysTellsTheObserver)
{
    if (GetParam().status) {
        coordinator->setStatus(kScene, *GetParam().status);
    }
    coordinator->releaseWorkspace(kScene);
    const auto entry = coordinator->statuses().find(kScene);
    // Looks at the map entry and not at status(), so that a missing entry is told apart from an
    // entry that says closed.
    EXPECT_EQ(entry == coordinator->statuses().end() ? std::nullopt : std::optional(entry->second), GetParam().after);
    // Told even when the status stays the same, as for OpenStaysOpen.
    EXPECT_EQ(changes, 1);
}

// Same start as the plain release, but here the windows are known to be in their tiles, so a
// transient status ends as open and not as unconfirmed.
TEST_P(Release, AfterAnArrangingOperationLeavesATransientSceneApplied)
{
    if (GetParam().status) {
        coordinator->setStatus(kScene, *GetParam().status);
    }
    coordinator->releaseArrangedWorkspace(kScene);
    const auto entry = coordinator->statuses().find(kScene);
    EXPECT_EQ(entry == coordinator->statuses().end() ? std::nullopt : std::optional(entry->second),
              GetParam().afterArranged);
    EXPECT_EQ(changes, 1);
}

// Only the transient statuses are altered by a release: opening becomes unconfirmed after a plain
// one and open after an arranged one, while partial stays partial after both. A Scene without an
// entry gets none from either.
INSTANTIATE_TEST_SUITE_P(
    WorkspaceCoordinator, Release,
    ::testing::Values(ReleaseCase{"NoEntryCreatesNone", std::nullopt, std::nullopt, std::nullopt},
                      ReleaseCase{"OpenStaysOpen", WorkspaceRuntimeStatus::open(), WorkspaceRuntimeStatus::open(),
                                  WorkspaceRuntimeStatus::open()},
                      ReleaseCase{"PartialStays", WorkspaceRuntimeStatus::partial(QStringLiteral("x")),
                                  WorkspaceRuntimeStatus::partial(QStringLiteral("x")),
                                  WorkspaceRuntimeStatus::partial(QStringLiteral("x"))},
                      ReleaseCase{"OpeningIsUnconfirmedOrApplied", WorkspaceRuntimeStatus::opening(),
                                  WorkspaceRuntimeStatus::unconfirmed(), WorkspaceRuntimeStatus::open()},
                      ReleaseCase{"ClosingIsUnconfirmedOrApplied", WorkspaceRuntimeStatus::closing(),
                                  WorkspaceRuntimeStatus::unconfirmed(), WorkspaceRuntimeStatus::open()},
                      ReleaseCase{"DeletingIsUnconfirmedOrApplied", WorkspaceRuntimeStatus::deleting(),
                                  WorkspaceRuntimeStatus::unconfirmed(), WorkspaceRuntimeStatus::open()}),
    CaseName());

using WorkspaceCoordinatorState = CoordinatorTest;

// A plain release does not know how the operation ended, so it may not claim that the Scene is
// closed. The two changes are the acquisition and the release.
TEST_F(WorkspaceCoordinatorState, AcquireThenReleaseLeavesItUnconfirmedNotClosed)
{
    coordinator->acquireWorkspace(kScene, kMigration);
    coordinator->releaseWorkspace(kScene);
    EXPECT_EQ(coordinator->status(kScene), WorkspaceRuntimeStatus::unconfirmed());
    EXPECT_EQ(changes, 2);
}

// A Scene applied with one of the windows the migrated Scene now holds in its tiles no longer
// counts as applied; one with other windows keeps its state.
TEST_F(WorkspaceCoordinatorState, AnArrangedReleaseTakesItsWindowsFromOtherAppliedScenes)
{
    const sim::SimProcess notes = launchApp(QStringLiteral("com.example.notes"));
    const sim::SimProcess mail = launchApp(QStringLiteral("com.example.mail"));
    const WorkspaceWindowID shared = token(notes, openWindow(notes, {100, 100, 400, 300}));
    const WorkspaceWindowID other = token(mail, openWindow(mail, {600, 100, 400, 300}));
    // The same tile ID serves all three Scenes, so the match has to be made by window: `apart`
    // shares the tile but not the window.
    const QUuid tile = QUuid::createUuid();
    const QUuid sharing = QUuid::createUuid();
    const QUuid apart = QUuid::createUuid();
    coordinator->rememberWindow(sharing, tile, shared);
    coordinator->setStatus(sharing, WorkspaceRuntimeStatus::open());
    coordinator->rememberWindow(apart, tile, other);
    coordinator->setStatus(apart, WorkspaceRuntimeStatus::open());

    // Acquiring comes first because an arranged release turns just a transient status into open;
    // without it the Scene would have no entry to change.
    coordinator->acquireWorkspace(kScene, kMigration);
    // The window must be remembered before the release, which compares the Scene's windows with
    // those of the others.
    coordinator->rememberWindow(kScene, tile, shared);
    coordinator->releaseArrangedWorkspace(kScene);

    EXPECT_EQ(coordinator->status(kScene), WorkspaceRuntimeStatus::open());
    EXPECT_EQ(coordinator->status(sharing), WorkspaceRuntimeStatus::closed());
    EXPECT_EQ(coordinator->status(apart), WorkspaceRuntimeStatus::open());
}

TEST_F(WorkspaceCoordinatorState, ARebindIsMarkedOnceAndUnmarkedOnEveryPath)
{
    {
        // Lives until the end of the inner block, where its destructor takes the mark away.
        const WorkspaceCoordinator::RebindingMark mark = coordinator->markRebinding(kScene, QStringLiteral("更新 Scene 位置"));
        EXPECT_TRUE(coordinator->isBusy(kScene));
        // The second call throws before it yields a mark, so nothing is destroyed that could end
        // the first rebinding.
        try {
            const WorkspaceCoordinator::RebindingMark second =
                coordinator->markRebinding(kScene, QStringLiteral("更新 Scene 位置"));
            FAIL() << "marked twice";
        } catch (const WorkspaceLifecycleError& error) {
            EXPECT_EQ(error, WorkspaceLifecycleError::operationInProgress(kScene, QStringLiteral("更新 Scene 位置")));
        }
        EXPECT_EQ(coordinator->rebindingWorkspaceIDs(), std::set<QUuid>{kScene}) << "the refused mark left it marked";
    }
    // Checked after the block: the mark has gone, and with it what made the Scene busy.
    EXPECT_TRUE(coordinator->rebindingWorkspaceIDs().empty());
    EXPECT_FALSE(coordinator->isBusy(kScene));
}

TEST_F(WorkspaceCoordinatorState, DoesNotCrashWhenARebindMarkOutlivesTheCoordinator)
{
    std::optional<WorkspaceCoordinator::RebindingMark> mark;
    mark.emplace(coordinator->markRebinding(kScene, QStringLiteral("更新 Scene 位置")));
    // The order matters: the coordinator goes first, and the mark's destructor then has to cope
    // without it.
    coordinator.reset();
    mark.reset();
}

TEST_F(WorkspaceCoordinatorState, RemembersTheWindowChosenForEachTile)
{
    EXPECT_TRUE(coordinator->selectedWindows(kScene).empty());
    const sim::SimProcess notes = launchApp(QStringLiteral("com.example.notes"));
    const sim::SimProcess mail = launchApp(QStringLiteral("com.example.mail"));
    const WorkspaceWindowID first = token(notes, openWindow(notes, {100, 100, 400, 300}));
    const WorkspaceWindowID second = token(mail, openWindow(mail, {600, 100, 400, 300}));
    const QUuid left(QStringLiteral("{00000000-0000-4000-8000-000000000001}"));
    const QUuid right(QStringLiteral("{00000000-0000-4000-8000-000000000002}"));

    // Remembered right before left on purpose. The map sorts by tile ID, so applicationsOf lists
    // the left tile's application first whatever the order of the calls.
    coordinator->rememberWindow(kScene, right, second);
    coordinator->rememberWindow(kScene, left, first);
    const std::map<QUuid, WorkspaceWindowID> chosen = coordinator->selectedWindows(kScene);
    EXPECT_EQ(chosen, (std::map<QUuid, WorkspaceWindowID>{{left, first}, {right, second}}));
    EXPECT_EQ(WorkspaceCoordinator::applicationsOf(chosen),
              (std::vector<WorkspaceApplication>{first.application, second.application}));
    // Another Scene's ID finds nothing, so choices do not leak from one Scene to the next.
    EXPECT_TRUE(coordinator->selectedWindows(QUuid::createUuid()).empty());
}

TEST_F(WorkspaceCoordinatorState, IsReservedToTheMainActor)
{
    // Stays empty if the call goes through, which the check after the join reports.
    std::optional<std::string> refusal;
    std::thread elsewhere([&] {
        // Caught inside the thread, because an exception that leaves a std::thread's function ends
        // the program.
        try {
            coordinator->acquireWorkspace(kScene, kMigration);
        } catch (const std::logic_error& error) {
            refusal = error.what();
        }
    });
    // Joining first makes it sound to read `refusal` here, as the other thread wrote it.
    elsewhere.join();
    EXPECT_TRUE(refusal);
    // The call was refused before it touched any state.
    EXPECT_TRUE(coordinator->statuses().empty());
}

TEST_F(WorkspaceCoordinatorState, WithoutALauncherOrCheckerItUsesTheAdaptersAndAChecker)
{
    installApp(QStringLiteral("com.example.notes"), QStringLiteral("Notes"));
    EXPECT_EQ(coordinator->applicationDisplayName(QStringLiteral("com.example.notes")),
              (WorkspaceApplication{QStringLiteral("com.example.notes"), QStringLiteral("Notes")}));

    // Bound to display 2 and space 3, the two numbers expected of the resolved target at the end.
    const WorkspaceDefinition scene = saveScene({QStringLiteral("com.example.notes")},
                                                WorkspaceLocationBinding::bound(location(2, 3)));
    // The descriptor is the one stored with the member, so the launch runs from saved data to a
    // running process.
    run(coordinator->applicationLauncher().launchApplication(scene.members.front().reopenDescriptor));
    EXPECT_EQ(sim().system().workspace->runningApplications(QStringLiteral("com.example.notes")).size(), 1u);

    const WorkspaceSceneTarget target = run(coordinator->locationChecking().resolveTarget(scene.location));
    EXPECT_EQ(target.displayID, 2u);
    EXPECT_EQ(target.position.spaceID, 3u);
}

TEST_F(WorkspaceCoordinatorState, NeedsItsServices)
{
    // A null launcher and checker are acceptable, as the test above shows; a missing window
    // chooser is not.
    WorkspaceCoordinatorServices services{MainExecutor(loop.executor()), clock, repository, windowAccess, *spaces,
                                          sim().system().workspace, *adapters, nullptr, nullptr,
                                          [] { return std::make_shared<RecordingApplyPresentation>(); }, nullptr, nullptr, nullptr};
    // Refused at creation, so the lack does not first show when a window has to be chosen.
    EXPECT_THROW(WorkspaceCoordinator::create(services), std::invalid_argument) << "no window chooser";
}

} // namespace
} // namespace sorvan::test
