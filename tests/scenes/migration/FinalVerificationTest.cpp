// The last check before a migration saves the Scene's new place: every window at the target,
// inside its tile with 1 pt of slack, the windows clear of each other and of the screen's edge.

#include "MigrationTest.h"

#include "scenes/migration/WorkspaceMigrationFailure.h"

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

namespace sorvan::test {
namespace {

using Kind = WorkspaceMigrationFailure::Kind;

// The three failures are compared whole, kind and text. Two of them share the kind layout, so only
// the text tells a window beyond its tile from windows that overlap or leave the screen.
const WorkspaceMigrationFailure elsewhere(
    Kind::unavailable, QStringLiteral("最终核验发现成员未在目标屏幕和桌面，Scene 位置尚未保存。"));
const WorkspaceMigrationFailure beyondItsTile(
    Kind::layout, QStringLiteral("窗口已迁移，布局未完成；窗口尺寸超出当前分区，请调整布局并继续。"));
const WorkspaceMigrationFailure overlapping(
    Kind::layout, QStringLiteral("窗口已迁移，布局未完成；实际窗口重叠或超出屏幕可用区域。"));

// The target's visible frame from the top left: 1920 x 1055 right of the primary display,
// split into two columns. Each case changes the two windows' frames (first the tiles) or the
// second window's place.
const WorkspaceRect leftTile(1440, 0, 960, 1055);
// The columns meet at 1440 + 960 = 2400, and the right one ends at 2400 + 960 = 3360, which is
// also the visible frame's right edge.
const WorkspaceRect rightTile(2400, 0, 960, 1055);

// The name becomes part of the gtest name, so it must be unique within the suite and hold only
// letters, digits and underscores. No failure means that the layout has to pass.
struct VerifyCase {
    std::string name;
    std::function<void(WorkspaceRect& left, WorkspaceRect& right)> frames;
    bool secondOnAnotherDisplay = false;
    std::optional<WorkspaceMigrationFailure> failure;
};

void PrintTo(const VerifyCase& c, std::ostream* os)
{
    *os << c.name;
}

class FinalVerification : public MigrationTest, public ::testing::WithParamInterface<VerifyCase> {};

// Puts two windows into the fake world where the case wants them and calls the verification
// directly, without a migration moving them first. The operation is begun and loaded beforehand
// because a pass is written into its journal entry.
TEST_P(FinalVerification, PassesOnlyWindowsInPlaceAndRecordsNothingElse)
{
    const VerifyCase& c = GetParam();
    const WorkspaceDefinition scene = saveScene(2);
    const WorkspaceMigrationOperation operation = begin(scene.workspaceID);
    run(coordinator->loadPendingOperation(scene.workspaceID));
    beginRunWithBaseline(scene.workspaceID);
    // Copies, so that a case can shift the windows while the tiles handed to the verification stay
    // put.
    WorkspaceRect left = leftTile;
    WorkspaceRect right = rightTile;
    c.frames(left, right);
    // The right Space number, on the other display.
    const WorkspaceLocationEvidence secondPlace =
        c.secondOnAnotherDisplay ? place(QStringLiteral("DISPLAY-A"), 2, QStringLiteral("SPACE-2")) : targetPlace();
    const std::map<QUuid, WorkspaceWindowID> selections{
        {scene.members.at(0).memberID, world->addWindow(1, targetPlace(), left)},
        {scene.members.at(1).memberID, world->addWindow(2, secondPlace, right)}};
    // Tiles are keyed by layout leaf but selections by member; the Scene's members link the two.
    const std::map<QUuid, WorkspaceRect> tiles{{scene.members.at(0).layoutLeafID, leftTile},
                                               {scene.members.at(1).layoutLeafID, rightTile}};

    // Stays empty when the verification returns normally, which makes it directly comparable with
    // the case's expectation. An error of another type is not caught and fails the test.
    std::optional<WorkspaceMigrationFailure> failure;
    try {
        run(coordinator->verifyFinalLayout(scene, target(), selections, tiles, true));
    } catch (const WorkspaceMigrationFailure& caught) {
        failure = caught;
    }

    EXPECT_EQ(failure, c.failure);
    EXPECT_EQ(stored(operation.id()).finalVerification.has_value(), !c.failure)
        << "only a layout that passed is recorded as verified";
}

// Ordered comparisons with NaN are false, so a check that only asks whether an edge lies beyond
// its limit would let such a window through.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Layouts, FinalVerification,
    ::testing::Values(
        VerifyCase{"EachInItsTile", [](WorkspaceRect&, WorkspaceRect&) {}, false, std::nullopt},
        VerifyCase{"OnePointIntoTheNeighboursTilePasses",
                   [](WorkspaceRect& left, WorkspaceRect& right) {
                       // The left window now ends at 2401, exactly the 1 pt of slack, and the
                       // right one starts at 2402 and still ends at 3360, so the two stay apart.
                       left.size.width += 1;
                       right.origin.x += 2;
                       right.size.width -= 2;
                   },
                   false, std::nullopt},
        VerifyCase{"OneAndAHalfPointsBeyondItsTileFails",
                   [](WorkspaceRect& left, WorkspaceRect& right) {
                       // Ends at 2401.5, half a point past the slack. The right window starts at
                       // 2402, so there is no overlap and the tile check alone must refuse the
                       // layout.
                       left.size.width += 1.5;
                       right.origin.x += 2;
                       right.size.width -= 2;
                   },
                   false, beyondItsTile},
        VerifyCase{"AnEdgeThatIsNoNumberFails", [](WorkspaceRect& left, WorkspaceRect&) { left.size.width = notANumber; },
                   false, beyondItsTile},
        VerifyCase{"EachOnePointIntoTheOtherOverlaps",
                   [](WorkspaceRect& left, WorkspaceRect& right) {
                       // Left ends at 2401 and right starts at 2399: each is within its slack, yet
                       // they share 2 pt. The next case is similar, with a right edge at 3360.01
                       // that its tile tolerates but the screen's edge, which has no slack, does
                       // not.
                       left.size.width += 1;
                       right.origin.x -= 1;
                       right.size.width += 1;
                   },
                   false, overlapping},
        VerifyCase{"AHundredthPastTheVisibleFrameFails",
                   [](WorkspaceRect&, WorkspaceRect& right) { right.size.width += 0.01; }, false, overlapping},
        VerifyCase{"OnTheRightSpaceNumberOfAnotherDisplayFails", [](WorkspaceRect&, WorkspaceRect&) {}, true,
                   elsewhere}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace sorvan::test
