/*
 * Checks when the frames stored by an earlier apply still count for a given definition and target.
 * Each case starts from a fresh fixture that matches, changes it through a function, and then
 * expects matches to return either the stored frames or nothing. The cases cover the definition,
 * the target screen and the stored frames themselves.
 */
#include "WorkspaceSamples.h"

#include "model/WorkspaceAppliedLayout.h"
#include "model/WorkspaceDefinition.h"
#include "model/WorkspaceSceneTarget.h"

#include <gtest/gtest.h>

#include <functional>

namespace sorvan {
namespace {

using namespace samples;

// The sample Scene's last apply: two tiles side by side that touch at x = 756.
struct MatchFixture {
    // The definition and the applied layout come from separate calls, so a case can change one and
    // leave the other as it was. That difference is what matches has to detect.
    WorkspaceDefinition definition = fullDefinition();
    WorkspaceAppliedLayout applied = *fullDefinition().appliedLayout;
    WorkspaceSceneTarget target{evidence(), 1, {{0, 0}, {1512, 944}}, 944, true};
};

struct MatchCase {
    const char* name;
    std::function<void(MatchFixture&)> change;
    bool reuses;
};

void PrintTo(const MatchCase& c, std::ostream* os)
{
    *os << c.name;
}

class AppliedLayoutMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(AppliedLayoutMatch, ReusesStoredFramesOnlyForTheSameSceneAndScreen)
{
    MatchFixture f;
    GetParam().change(f);
    const auto frames = f.applied.matches(f.definition, f.target);
    if (GetParam().reuses) {
        ASSERT_TRUE(frames);
        // The frames come back exactly as stored. In the tolerance case the left tile keeps its x
        // of -0.0005 and is not snapped to 0.
        EXPECT_EQ(*frames, f.applied.frames);
    } else {
        EXPECT_FALSE(frames);
    }
}

WorkspaceRect& leftFrame(MatchFixture& f)
{
    // at throws for a missing leaf, so a wrong identifier cannot quietly add a new frame to the
    // map.
    return f.applied.frames.at(uuid(20));
}

// Stored frames and the visible frame are judged differently. A tile may stick out of the screen
// by 0.0005 but not by 0.002, while the visible frame must be identical, so even 1e-9 rules out
// reuse. A left width of 757 reaches one point past the edge at 756 where the right tile starts,
// which counts as an overlap.
INSTANTIATE_TEST_SUITE_P(
    Steps, AppliedLayoutMatch,
    ::testing::Values(
        MatchCase{"UnchangedFramesThatTouch", [](MatchFixture&) {}, true},
        MatchCase{"LayoutRatioChanged",
                  [](MatchFixture& f) {
                      f.definition.layout.root = WorkspaceLayoutNodeDefinition::split(
                          uuid(30), WorkspaceAxis::columns, 0.6, WorkspaceLayoutNodeDefinition::member(uuid(20)),
                          WorkspaceLayoutNodeDefinition::member(uuid(21)));
                  },
                  false},
        MatchCase{"MinimumSizesChanged", [](MatchFixture& f) { f.definition.layout.minimumSizes.clear(); }, false},
        MatchCase{"WindowMatchHintChanged",
                  [](MatchFixture& f) { f.definition.members[1].windowMatch = f.definition.members[0].windowMatch; },
                  false},
        MatchCase{"MembersReordered",
                  [](MatchFixture& f) { std::swap(f.definition.members[0], f.definition.members[1]); }, false},
        MatchCase{"OtherDisplay", [](MatchFixture& f) { f.target.position.displayUUID = QStringLiteral("OTHER"); },
                  false},
        MatchCase{"VisibleFrameOffByAHair", [](MatchFixture& f) { f.target.visibleFrame.origin.y = 1e-9; }, false},
        MatchCase{"VisibleFrameSmaller", [](MatchFixture& f) { f.target.visibleFrame.size.height = 943; }, false},
        MatchCase{"FrameWithinTolerance", [](MatchFixture& f) { leftFrame(f).origin.x = -0.0005; }, true},
        MatchCase{"FrameBeyondTolerance", [](MatchFixture& f) { leftFrame(f).origin.x = -0.002; }, false},
        MatchCase{"AdjacentFramesOverlapByOnePoint", [](MatchFixture& f) { leftFrame(f).size.width = 757; }, false},
        MatchCase{"FrameWithoutArea", [](MatchFixture& f) { leftFrame(f).size.width = 0; }, false},
        MatchCase{"TileWithoutFrame", [](MatchFixture& f) { f.applied.frames.erase(uuid(21)); }, false},
        MatchCase{"FrameWithoutMember",
                  [](MatchFixture& f) { f.applied.frames.emplace(uuid(99), WorkspaceRect{{0, 0}, {1, 1}}); }, false},
        MatchCase{"NoMembersAndNoTiles",
                  [](MatchFixture& f) {
                      // Both sides must be emptied, or the members and layout would no longer
                      // agree. The match then succeeds with an empty frame map, which is a
                      // different result from no match.
                      f.definition.members.clear();
                      f.definition.layout = {};
                      f.applied.members.clear();
                      f.applied.layout = {};
                      f.applied.frames.clear();
                  },
                  true}));

} // namespace
} // namespace sorvan
