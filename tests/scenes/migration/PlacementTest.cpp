// Tile frames at the target, placing a member window into its tile, and the guards around it.

#include "MigrationTest.h"

#include "localisation/L10n.h"
#include "model/WorkspaceScreenFitting.h"
#include "scenes/migration/WorkspaceMigrationFailure.h"

#include <functional>
#include <ostream>
#include <string>

namespace sorvan::test {
namespace {

using Kind = WorkspaceMigrationFailure::Kind;

// Tests compare the whole failure, kind and text, so a change to the wording in the coordinator
// has to be made here as well.
const WorkspaceMigrationFailure notInPlace(
    Kind::unavailable,
    QStringLiteral("窗口已不在目标位置或预检确认的共享桌面位置，停止后续布局；请继续迁移重新核验。"));
const WorkspaceMigrationFailure stopped(Kind::cancelled,
                                        QStringLiteral("已取消后续迁移；已完成的窗口操作保留实际结果。"));

// The leaf ids are fixed so that the case table can name them as keys of the expected frames. The
// split node takes a random id, since no expected result mentions it.
const QUuid leftLeaf = QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-00000000000a}"));
const QUuid rightLeaf = QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-00000000000b}"));

// Two tiles side by side, each with half of the width.
WorkspaceLayoutDefinition twoColumns()
{
    return {WorkspaceLayoutNodeDefinition::split(QUuid::createUuid(), WorkspaceAxis::columns, 0.5,
                                                 WorkspaceLayoutNodeDefinition::member(leftLeaf),
                                                 WorkspaceLayoutNodeDefinition::member(rightLeaf)),
            {}};
}

WorkspaceLayoutDefinition oneTile()
{
    return {WorkspaceLayoutNodeDefinition::member(leftLeaf), {}};
}

// The input frame and the expected frames use opposite vertical origins, so a y value cannot be
// copied from one to the other.
struct TileCase {
    std::string name;
    WorkspaceLayoutDefinition layout;
    WorkspaceRect visibleFrame; // bottom-left origin, as the screen reports it
    WorkspaceSizeTable minimumSizes;
    std::map<QUuid, WorkspaceRect> frames; // top-left origin
};

void PrintTo(const TileCase& c, std::ostream* os)
{
    *os << c.name;
}

class TileFrames : public ::testing::TestWithParam<TileCase> {};

// The 900 is the height the vertical turn is measured from: top y = 900 - (bottom y + height). A
// visible frame at y 0 with height 875 therefore starts at y 25.
TEST_P(TileFrames, AreLaidInTheVisibleFrameAndTurnedTopLeft)
{
    const WorkspaceSceneTarget target{{}, 2, GetParam().visibleFrame, 900, true};
    EXPECT_EQ(WorkspaceMigrationCoordinator::tileFrames(GetParam().layout, target, GetParam().minimumSizes),
              GetParam().frames);
}

// TwoColumnsOnADisplayReachingBelowThePrimary has a negative y: 900 - (-180 + 1055) = 25. Its
// width of 1920 gives two tiles of 960, the right one at 1440 + 960 = 2400. A layout without tiles
// gives an empty map and no error, and a minimum exactly as large as the screen still fits.
INSTANTIATE_TEST_SUITE_P(
    Layouts, TileFrames,
    ::testing::Values(
        TileCase{"NoTiles", {}, WorkspaceRect(0, 0, 1440, 875), {}, {}},
        TileCase{"BelowTheMenuBar", oneTile(), WorkspaceRect(0, 0, 1440, 875), {},
                 {{leftLeaf, WorkspaceRect(0, 25, 1440, 875)}}},
        TileCase{"TopOfThePrimaryDisplayIsYZero", oneTile(), WorkspaceRect(0, 100, 1440, 800), {},
                 {{leftLeaf, WorkspaceRect(0, 0, 1440, 800)}}},
        TileCase{"TwoColumnsOnADisplayReachingBelowThePrimary", twoColumns(), WorkspaceRect(1440, -180, 1920, 1055), {},
                 {{leftLeaf, WorkspaceRect(1440, 25, 960, 1055)}, {rightLeaf, WorkspaceRect(2400, 25, 960, 1055)}}},
        TileCase{"MinimumWidthEqualToTheScreenFits", oneTile(), WorkspaceRect(0, 0, 1440, 875),
                 {{leftLeaf, WorkspaceSize{1440, 875}}}, {{leftLeaf, WorkspaceRect(0, 25, 1440, 875)}}}),
    [](const auto& info) { return info.param.name; });

TEST(TileFramesFit, ALayoutOnePointTooWideThrowsBeforeAnyFrame)
{
    const WorkspaceSceneTarget target{{}, 2, WorkspaceRect(0, 0, 1440, 875), 900, true};
    // The widths round up to 721 and 720, which add up to 1441, one point more than the 1440 there
    // are. The heights of columns do not add up; the larger one, 300, counts.
    const WorkspaceSizeTable minimumSizes{{leftLeaf, WorkspaceSize{720.5, 300}}, {rightLeaf, WorkspaceSize{720, 200}}};
    try {
        WorkspaceMigrationCoordinator::tileFrames(twoColumns(), target, minimumSizes);
        // Reached only when nothing was thrown; without it the test would pass silently in that
        // case.
        ADD_FAILURE() << "no error";
    } catch (const WorkspaceScreenFitting::InsufficientSpace& error) {
        EXPECT_EQ(error, WorkspaceScreenFitting::InsufficientSpace({1441, 300}, {1440, 875}))
            << "each minimum rounded up to whole points";
    }
}

// Starts each test inside a run whose member window is already at the target place but has another
// frame, so only the frame is left to change.
class Placement : public MigrationTest {
protected:
    void SetUp() override
    {
        MigrationTest::SetUp();
        scene_ = saveScene(1);
        begin(scene_.workspaceID);
        run(coordinator->loadPendingOperation(scene_.workspaceID));
        // Placement checks the run as it goes, so the run and its baseline have to exist before
        // any test places the window.
        beginRunWithBaseline(scene_.workspaceID);
        window_ = world->addWindow(1, targetPlace(), WorkspaceRect(1500, 100, 500, 400));
        // Drops the calls made during set-up, so that the tests can compare the full list of calls
        // with their own.
        world->calls.clear();
    }

    const WorkspaceMemberDefinition& member() const { return scene_.members.front(); }

    // Hides the inherited place(), which builds a location from a display, a Space number and a
    // Space UUID. Within this class the name means placing the window; a call through a
    // MigrationTest reference still finds the other one.
    Task<void> place(WorkspaceRect frame)
    {
        return coordinator->placeMember(member(), window_, scene_, target(), frame);
    }

    WorkspaceDefinition scene_;
    WorkspaceWindowID window_;
};

TEST_F(Placement, LaysTheWindowIntoItsTileCheckingBeforeAndDuringAndJournalsIt)
{
    const WorkspaceRect tile(1440, 25, 960, 875);
    run(place(tile));

    const QString capture = QStringLiteral("capture");
    const QString resolve = QStringLiteral("resolve");
    const QString inspect = QStringLiteral("inspect 1");
    // Capture and resolve together are the check of the run, and inspect looks at the window. That
    // trio runs once before the frame change and twice within it, so a stop or a moved window is
    // noticed between the steps. The last pair has no inspect, because it asks about the run
    // alone.
    EXPECT_EQ(world->calls, (QStringList{capture, resolve, inspect,                    // in place before
                                         QStringLiteral("setFrame 1"), capture, resolve, inspect, // position
                                         capture, resolve, inspect,                    // size
                                         inspect,                                      // the result
                                         capture, resolve}));                          // may the run go on
    EXPECT_EQ(world->window(window_).window.bounds, tile);
    EXPECT_EQ(coordinator->currentMemberID().value(), member().memberID);
    // Built from the window after the change, so the observation must carry the frame actually
    // reached and not the earlier one.
    const WorkspaceMigrationWindowObservation placed{world->window(window_).window, targetPlace()};
    EXPECT_EQ(coordinator->latestObservations(), (WorkspaceMigrationCoordinator::Observations{{member().memberID, placed}}));
    ASSERT_EQ(coordinator->operation().value()->progress.size(), 1u);
    const WorkspaceMigrationMemberProgress& progress = coordinator->operation().value()->progress.front();
    // Placing alone does not verify a member: the record says moved and awaiting layout, which
    // verifiedMemberCount() does not count.
    EXPECT_EQ(progress.phase, WorkspaceMigrationMemberPhase::movedAwaitingLayout);
    EXPECT_EQ(progress.sequence, 1u);
    EXPECT_EQ(progress.observedPosition, targetPlace());
}

TEST_F(Placement, AStopRequestDuringTheFrameChangeStopsAtItsNextCheckpoint)
{
    // The hook runs inside the frame change, after the first check has passed, so only a
    // checkpoint within the change can notice the request.
    world->duringSetFrame = [this] { coordinator->setCancellationRequested(true); };
    EXPECT_EQ(failureOf<WorkspaceMigrationFailure>(place(WorkspaceRect(1440, 25, 960, 875))), stopped);
    // The window keeps its old frame, since the stop comes before the new one takes effect.
    EXPECT_EQ(world->window(window_).window.bounds, WorkspaceRect(1500, 100, 500, 400));
    EXPECT_EQ(coordinator->currentMemberID().value(), member().memberID) << "kept for the failure's record";
    EXPECT_TRUE(coordinator->latestObservations().empty());
    EXPECT_TRUE(coordinator->operation().value()->progress.empty());
}

TEST_F(Placement, AWindowTakenAwayDuringTheFrameChangeStopsIt)
{
    // The window was in place at the first check and leaves during the change. The failure must be
    // the one for a lost place, and the journal must not get a record of progress.
    world->duringSetFrame = [this] { world->window(window_).position = sourcePlace(); };
    EXPECT_EQ(failureOf<WorkspaceMigrationFailure>(place(WorkspaceRect(1440, 25, 960, 875))), notInPlace);
    EXPECT_TRUE(coordinator->operation().value()->progress.empty());
}

TEST_F(Placement, ThePreparationCheckpointIsTheRunCheck)
{
    // The checkpoint can be called repeatedly, and each call gives a new task.
    const WorkspaceCheckpoint checkpoint = coordinator->preparationCheckpoint(scene_, target());
    EXPECT_NO_THROW(run(checkpoint()));
    EXPECT_EQ(world->calls, (QStringList{QStringLiteral("capture"), QStringLiteral("resolve")}));
    // The same checkpoint, made before the request, now fails: it looks at the flag when it runs,
    // not when it is made.
    coordinator->setCancellationRequested(true);
    EXPECT_EQ(failureOf<WorkspaceMigrationFailure>(checkpoint()), stopped);
}

// Where the window is seen, and where it was last confirmed, against the target on display B,
// Space 2.
struct InPlaceCase {
    std::string name;
    bool separateSpaces;
    // A function and not a value, because places are built by the fixture, which does not exist
    // yet when the case table is set up.
    std::function<WorkspaceLocationEvidence(const MigrationTest&)> seen;
    // An empty result means that the member has no confirmed place at all, which is a different
    // case from one confirmed elsewhere.
    std::function<std::optional<WorkspaceLocationEvidence>(const MigrationTest&)> confirmed;
    bool inPlace;
};

void PrintTo(const InPlaceCase& c, std::ostream* os)
{
    *os << c.name;
}

// Builds on Placement so that the run, the member and its window are ready; each case then changes
// only where the window is seen and confirmed.
class InPlace : public Placement, public ::testing::WithParamInterface<InPlaceCase> {};

TEST_P(InPlace, IsTheTargetPlaceOrTheSharedSpaceOnTheDisplayLastConfirmed)
{
    world->window(window_).position = GetParam().seen(*this);
    // Without a confirmed place nothing is written, so the member stays without any observation,
    // as set-up left it.
    if (const auto confirmed = GetParam().confirmed(*this))
        coordinator->setLatestObservation(member().memberID, {world->window(window_).window, *confirmed});
    WorkspaceSceneTarget shared = target();
    shared.separateSpaces = GetParam().separateSpaces;
    // The check resolves the target again, so the world has to give the same one that is passed
    // in. Otherwise the difference in separateSpaces could decide the case instead of the window's
    // place.
    world->resolvedTarget = shared;

    auto check = coordinator->checkMemberInPlace(scene_, shared, window_, member());
    if (GetParam().inPlace)
        EXPECT_NO_THROW(run(std::move(check)));
    else
        EXPECT_EQ(failureOf<WorkspaceMigrationFailure>(std::move(check)), notInPlace);
}

WorkspaceLocationEvidence onTarget(const MigrationTest& t)
{
    return t.targetPlace();
}
// Display and Space number match the target and only the UUID is missing; the table expects this
// to count as in place.
WorkspaceLocationEvidence onTargetSpaceUUIDUnknown(const MigrationTest& t)
{
    return t.place(QStringLiteral("DISPLAY-B"), 2, std::nullopt);
}
WorkspaceLocationEvidence spaceTwoOnDisplayA(const MigrationTest& t)
{
    return t.place(QStringLiteral("DISPLAY-A"), 2, QStringLiteral("SPACE-2"));
}
WorkspaceLocationEvidence spaceTwoOnDisplayAUUIDUnknown(const MigrationTest& t)
{
    return t.place(QStringLiteral("DISPLAY-A"), 2, std::nullopt);
}
// Used only as a confirmed place, to set a display apart from the one on which the window is seen.
WorkspaceLocationEvidence spaceTwoOnDisplayC(const MigrationTest& t)
{
    return t.place(QStringLiteral("DISPLAY-C"), 2, QStringLiteral("SPACE-2"));
}
// On the target's display but in another Space. Even a confirmation of this very place must not
// make it pass.
WorkspaceLocationEvidence otherSpace(const MigrationTest& t)
{
    return t.place(QStringLiteral("DISPLAY-B"), 3, QStringLiteral("SPACE-3"));
}
std::optional<WorkspaceLocationEvidence> none(const MigrationTest&)
{
    return std::nullopt;
}
// Takes a place function as its template argument and wraps the result in an optional, so one
// function can fill both the seen and the confirmed column of a case.
template <WorkspaceLocationEvidence (*Place)(const MigrationTest&)>
std::optional<WorkspaceLocationEvidence> confirmedAt(const MigrationTest& t)
{
    return Place(t);
}

// With shared Spaces, a window in Space 2 on display A passes only if it was last confirmed on
// display A: a confirmation on C, or none, fails. OtherDisplayWithSeparateSpaces repeats the
// passing places with only separateSpaces turned on, and fails.
INSTANTIATE_TEST_SUITE_P(
    Places, InPlace,
    ::testing::Values(
        InPlaceCase{"TargetPlace", true, onTarget, none, true},
        InPlaceCase{"TargetPlaceSharedSpaces", false, onTarget, none, true},
        InPlaceCase{"TargetPlaceSpaceUUIDUnknown", true, onTargetSpaceUUIDUnknown, none, true},
        InPlaceCase{"OtherSpace", false, otherSpace, confirmedAt<otherSpace>, false},
        InPlaceCase{"SharedSpaceOnTheDisplayLastConfirmed", false, spaceTwoOnDisplayA,
                    confirmedAt<spaceTwoOnDisplayA>, true},
        InPlaceCase{"SharedSpaceConfirmedWithoutSpaceUUID", false, spaceTwoOnDisplayA,
                    confirmedAt<spaceTwoOnDisplayAUUIDUnknown>, true},
        InPlaceCase{"SharedSpaceMovedToAnotherDisplay", false, spaceTwoOnDisplayA, confirmedAt<spaceTwoOnDisplayC>,
                    false},
        InPlaceCase{"SharedSpaceNeverConfirmed", false, spaceTwoOnDisplayA, none, false},
        InPlaceCase{"OtherDisplayWithSeparateSpaces", true, spaceTwoOnDisplayA, confirmedAt<spaceTwoOnDisplayA>,
                    false}),
    [](const auto& info) { return info.param.name; });

TEST(RevisionGuard, NamesBothRevisionsAndBothMemberCounts)
{
    WorkspaceMigrationIntent intent;
    intent.baseWorkspaceRevision = 3;
    // Default members are enough, as the guard's message needs only how many there are: 3 in the
    // old operation against 2 in the definition.
    intent.members.resize(3);
    WorkspaceDefinition definition;
    definition.revision = 5;
    definition.members.resize(2);
    try {
        WorkspaceMigrationCoordinator::ensureRevisionUnchanged(definition, intent);
        ADD_FAILURE() << "no error";
    } catch (const WorkspaceMigrationFailure& failure) {
        EXPECT_EQ(failure, WorkspaceMigrationFailure(
                               Kind::conflict, QStringLiteral("Scene 配置从版本 3 变为 5；旧操作包含 3 个成员，最新配置包含 2 个"
                                                              "成员。请核对目标与受影响成员，按最新配置发起新迁移。")));
    }

    // Only the revision is made equal; the counts still differ, 3 against 2. This shows that the
    // revision alone decides and the counts merely inform the message.
    definition.revision = 3;
    EXPECT_NO_THROW(WorkspaceMigrationCoordinator::ensureRevisionUnchanged(definition, intent))
        << "equal revisions pass, whatever the members";
}

} // namespace
} // namespace sorvan::test
