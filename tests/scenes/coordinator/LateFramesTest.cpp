#include "ApplySceneTest.h"

#include "model/WorkspaceFrameMatching.h"

#include <chrono>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

// Applications that show a position or size written to their window only some time later.
struct LateCase {
    std::string name;
    bool latePosition = false;  // else the size is late
    std::chrono::milliseconds delay{};
    int inTilesAtVerification = 0;  // members whose window had reached its tile when read back
};

void PrintTo(const LateCase& c, std::ostream* os)
{
    *os << c.name;
}

class LateFrames : public ApplySceneTest, public ::testing::WithParamInterface<LateCase> {};

TEST_P(LateFrames, EndInTheirTilesAndCountOnlyWhatWasReadBackThere)
{
    const LateCase& c = GetParam();
    makeScene(2);
    // The second window is wider than its 720 pt tile before the apply, the first smaller.
    sim().desktop().updateWindow(members[0].window.number, [](sim::SimWindow& w) { w.bounds = {300, 200, 640, 480}; });
    sim().desktop().updateWindow(members[1].window.number, [](sim::SimWindow& w) { w.bounds = {80, 60, 1100, 760}; });
    for (const Member& member : members) {
        sim::SimFrameBehaviour late;
        (c.latePosition ? late.position : late.size) = sim::SimWriteTiming::afterTime(c.delay);
        sim().desktop().setFrameBehaviour(member.window.number, late);
    }
    const std::vector<WorkspaceRect> tiles = tilesAsWindowFrames();

    const std::vector<QString> failures = apply();

    int inTiles = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const bool inTile = framesMatch(frameOf(i), tiles[i]);
        inTiles += inTile ? 1 : 0;
        EXPECT_EQ(pane(i), inTile && failures.empty() ? WorkspaceApplyPaneState::arranged : WorkspaceApplyPaneState::failed)
            << "member " << i;
    }
    EXPECT_EQ(inTiles, c.inTilesAtVerification);
    const WorkspaceRuntimeStatus status = coordinator->status(definition.workspaceID);
    if (inTiles == 2 && failures.empty()) {
        EXPECT_EQ(status, WorkspaceRuntimeStatus::open());
        EXPECT_TRUE(stored().appliedLayout);
    } else {
        ASSERT_FALSE(failures.empty()) << "a window short of its tile is no success";
        EXPECT_EQ(failures[0], QStringLiteral("本次已排列 %1/2 个成员；已执行的窗口保持实际状态。").arg(inTiles));
        // Only a Scene with a window in its tile shows as applied on its card.
        const QString text = QStringList(failures.begin(), failures.end()).join(QStringLiteral("；"));
        EXPECT_EQ(status, inTiles == 0 ? WorkspaceRuntimeStatus::blocked(text) : WorkspaceRuntimeStatus::partial(text));
        EXPECT_FALSE(stored().appliedLayout);
    }

    // What was asked of the windows was their tiles, never less: once the applications have
    // caught up, each window fills its tile.
    loop.runFor(10s);
    EXPECT_EQ(frameOf(0), tiles[0]);
    EXPECT_EQ(frameOf(1), tiles[1]);
}

INSTANTIATE_TEST_SUITE_P(Cases, LateFrames,
                         ::testing::Values(LateCase{"PositionHalfASecondLate", true, 500ms, 0},
                                           LateCase{"PositionFourSecondsLate", true, 4000ms, 0},
                                           LateCase{"SizeHalfASecondLate", false, 500ms, 0},
                                           LateCase{"SizeFourSecondsLate", false, 4000ms, 0}),
                         CaseName());

} // namespace
} // namespace sorvan::test
