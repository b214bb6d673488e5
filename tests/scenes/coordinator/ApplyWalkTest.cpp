// Seeded random walks of applies on the simulated desktop, each checked against the windows.
// The suite runs fixed seeds; scripts/apply-walk runs many more. One seed replays alone with
// SORVAN_APPLY_WALK_SEED=<seed>; SORVAN_APPLY_WALK_FIRST and SORVAN_APPLY_WALK_COUNT choose
// the seeds of a longer run.
#include "ApplyWalk.h"

#include <cstdlib>
#include <string>

namespace sorvan::test {
namespace {

std::uint64_t environmentNumber(const char* name, std::uint64_t fallback)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        return fallback;
    return std::strtoull(value, nullptr, 10);
}

// The seeds this run walks: one to replay, or a range.
std::vector<std::uint64_t> seeds()
{
    if (std::getenv("SORVAN_APPLY_WALK_SEED"))
        return {environmentNumber("SORVAN_APPLY_WALK_SEED", 0)};
    const std::uint64_t first = environmentNumber("SORVAN_APPLY_WALK_FIRST", 1);
    const std::uint64_t count = environmentNumber("SORVAN_APPLY_WALK_COUNT", 300);
    std::vector<std::uint64_t> all;
    for (std::uint64_t seed = first; seed < first + count; ++seed)
        all.push_back(seed);
    return all;
}

class ApplyWalkSeed : public ApplyWalk, public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(ApplyWalkSeed, SaysWhatTheDesktopShowsAndMovesNothingAfterItsEnd)
{
    walk(GetParam(), plan(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, ApplyWalkSeed, ::testing::ValuesIn(seeds()),
                         [](const ::testing::TestParamInfo<std::uint64_t>& info) {
                             return "Seed" + std::to_string(info.param);
                         });

// Walks that found a fault before it was mended, kept by name.
struct FoundWalk {
    std::string name;
    std::uint64_t seed;
};

class ApplyWalkFound : public ApplyWalk, public ::testing::WithParamInterface<FoundWalk> {};

TEST_P(ApplyWalkFound, StaysMended)
{
    walk(GetParam().seed, plan(GetParam().seed));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ApplyWalkFound,
    ::testing::Values(
        // An apply that got no window logged no count.
        FoundWalk{"ABlockedApplyLogsItsCount", 3},
        // A second Scene sharing a window, applied during the first: each moved the other's windows.
        FoundWalk{"TwoScenesSharingAWindow", 5},
        FoundWalk{"TwoScenesSharingWindowsWithALateOne", 13},
        // The permission lost while a launched application was read: a step in the words, the
        // member twice, the permission's instruction twice.
        FoundWalk{"ThePermissionLostAfterALaunch", 18},
        // A window said not placed landed in its tile after the end.
        FoundWalk{"ALateWindowLandsAfterTheEnd", 19},
        // A stop said a window not arranged whose move, asked before, landed after it.
        FoundWalk{"AMoveAskedBeforeAStopLandsAfterIt", 27},
        // A Scene edited while applied: a member named with its failure was counted placed too.
        FoundWalk{"ASceneEditedWhileApplied", 155},
        // A resize asked before the permission went landed after the end.
        FoundWalk{"AResizeAskedBeforeThePermissionWent", 260},
        // A window said away from the Scene's display, whose size asked before landed after.
        FoundWalk{"AWindowSaidElsewhereWhoseResizeLandsAfter", 5000205},
        // A move asked before the permission went, for a member named in the permission's list.
        FoundWalk{"AMoveAskedBeforeThePermissionWent", 5000696},
        // A Scene edited while applied stopped the arranging: a window moved but short of its
        // tile was neither counted nor named.
        FoundWalk{"AnArrangingStoppedByAnEditNamesAWindowShortOfItsTile", 5002301},
        // A placement whose check failed between its move and its resize: the move, already
        // asked, landed after the end, its window named without a word of it.
        FoundWalk{"APlacementStoppedBetweenItsWritesByAnEdit", 7002830},
        FoundWalk{"APlacementStoppedBetweenItsWritesByAnEditWhileAnotherApplies", 7010242},
        FoundWalk{"APlacementStoppedBetweenItsWritesThenThePermissionWent", 7017560}),
    CaseName());

} // namespace
} // namespace sorvan::test
