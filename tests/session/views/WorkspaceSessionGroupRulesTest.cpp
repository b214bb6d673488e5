/*
 * Checks two rules of WorkspaceSessionGroup without a desktop or a loop. minimumSceneSize works
 * out the least size from a layout's panes and does not go under a floor. The owed restore is a
 * state that oweRestore sets and startsOwedRestore takes, so asking while idle also uses it up.
 */
#include "model/WorkspaceLayout.h"
#include "model/WorkspaceNode.h"
#include "session/views/WorkspaceSessionGroup.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace sorvan::test {
namespace {

struct MinimumCase {
    const char* name;
    bool tree;
    WorkspaceSize windowMinimum;  // of the one pane; its header adds 28 pt to the content
    WorkspaceSize expected;
};

void PrintTo(const MinimumCase& c, std::ostream* os)
{
    *os << c.name;
}

class MinimumSceneSize : public ::testing::TestWithParam<MinimumCase> {};

TEST_P(MinimumSceneSize, AddsTheMarginsAndTheTitleAreaToThePanesMinimum)
{
    const QUuid pane = QUuid::createUuid();
    WorkspaceLayout layout;
    layout.frame = {0, 0, 1000, 600};
    if (GetParam().tree) {
        layout.root = WorkspaceNode::pane(pane);
        // Without a tree no pane minimum is entered, so the case's windowMinimum is left unused.
        layout.minimumWindowSizes[pane] = GetParam().windowMinimum;
    }
    EXPECT_EQ(WorkspaceSessionGroup::minimumSceneSize(layout), GetParam().expected);
}

// Header, margins and title area add 20 to the width and 96 to the height: 1000 by 472 gives 1020
// by 568, wider than the layout's own frame of 1000, while 100 by 100 would give 120 by 196 and is
// lifted to 920 by 420.
INSTANTIATE_TEST_SUITE_P(Cases, MinimumSceneSize,
                         ::testing::Values(MinimumCase{"NoTree", false, {}, {920, 420}},
                                           MinimumCase{"SmallPanesKeepTheFloor", true, {100, 100}, {920, 420}},
                                           MinimumCase{"LargeContent", true, {1000, 472}, {1020, 568}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Whether an owed restore starts, asked in turn while busy or idle: it starts once, on the
// first idle ask after it was owed, and never while busy.
struct OwedRestoreCase {
    const char* name;
    bool owed;
    // One entry for each ask, in order; starts holds the answer to the ask at the same place.
    std::vector<bool> busyAsks;
    std::vector<bool> starts;
    bool owedAfter;
};

void PrintTo(const OwedRestoreCase& c, std::ostream* os)
{
    *os << c.name;
}

class OwedGroupRestore : public ::testing::TestWithParam<OwedRestoreCase> {};

TEST_P(OwedGroupRestore, StartsOnceAndOnlyWhenIdle)
{
    WorkspaceSessionGroup group;
    if (GetParam().owed)
        group.oweRestore();
    std::vector<bool> starts;
    // The asks go to one group in turn, since an answer depends on those before it: a true answer
    // clears what was owed, a busy ask leaves it.
    for (const bool busy : GetParam().busyAsks)
        starts.push_back(group.startsOwedRestore(busy));
    EXPECT_EQ(starts, GetParam().starts);
    EXPECT_EQ(group.restoreOwed(), GetParam().owedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OwedGroupRestore,
    ::testing::Values(OwedRestoreCase{"NothingOwed", false, {false, true}, {false, false}, false},
                      OwedRestoreCase{"IdleStartsItOnce", true, {false, false}, {true, false}, false},
                      OwedRestoreCase{"BusyKeepsItOwedUntilIdle", true, {true, true, false, false},
                                      {false, false, true, false}, false},
                      OwedRestoreCase{"StillBusy", true, {true}, {false}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OwedGroupRestore, AskedAgainAfterItStartedStartsAgain)
{
    WorkspaceSessionGroup group;
    group.oweRestore();
    ASSERT_TRUE(group.startsOwedRestore(false));
    group.oweRestore();
    EXPECT_TRUE(group.startsOwedRestore(false));
}

} // namespace
} // namespace sorvan::test
