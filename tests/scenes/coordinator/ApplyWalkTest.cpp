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

} // namespace
} // namespace sorvan::test
