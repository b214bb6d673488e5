/*
 * Pins down the decisions taken after a layout sweep and the errors that can report its failure.
 * Two tables of named cases drive parameterised tests: one for what follows a sweep, one for how
 * far a window may end from the frame it was asked to take. Plain tests add which window is picked
 * when several are off and compare the error texts literally, so a change of wording must be made
 * here as well. The inputs are values written in the tests; no window is moved.
 */
#include "session/pipeline/WorkspaceLayoutSweep.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace sorvan {
namespace {

namespace Sweep = WorkspaceLayoutSweep;

struct EndCase {
    // Becomes the suffix of the test's name, so it must be unique in its table and hold only
    // letters, digits and underscores.
    const char* name;
    bool minimumGrew;
    // Counted from 0, so with 2 windows the index 2 is the third sweep and the last one allowed.
    std::size_t sweep;
    std::size_t windows;
    Sweep::End end;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EndCase; without it a failure would print the raw bytes of the case.
void PrintTo(const EndCase& c, std::ostream* os)
{
    *os << c.name;
}

class SweepEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(SweepEnd, VerifiesAQuietSweepAndGivesUpAfterOneSweepMoreThanWindows)
{
    const EndCase& c = GetParam();
    // A quiet sweep leads to verification at any index. Growth asks for another sweep only while
    // sweep is below windows: with 2 windows, growth at index 1 sweeps again and growth at index 2
    // gives up.
    EXPECT_EQ(Sweep::sweepEnd(c.minimumGrew, c.sweep, c.windows), c.end);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SweepEnd,
    ::testing::Values(EndCase{"QuietFirstSweep", false, 0, 2, Sweep::End::verify},
                      EndCase{"QuietLastSweep", false, 2, 2, Sweep::End::verify},
                      EndCase{"GrewInTheFirst", true, 0, 2, Sweep::End::sweepAgain},
                      EndCase{"GrewInTheSecondOfThree", true, 1, 2, Sweep::End::sweepAgain},
                      EndCase{"GrewInTheThirdOfThree", true, 2, 2, Sweep::End::stillGrowing},
                      EndCase{"OneWindowGrewTwice", true, 1, 1, Sweep::End::stillGrowing}),
    [](const auto& info) { return std::string(info.param.name); });

// A window asked for (100, 200, 500, 400) that ended by the given amounts elsewhere.
struct OffCase {
    const char* name;
    WorkspaceRect actual;
    bool passes;
};

void PrintTo(const OffCase& c, std::ostream* os)
{
    *os << c.name;
}

class Verification : public ::testing::TestWithParam<OffCase> {};

TEST_P(Verification, AllowsTwoPointsInPositionAndTwelveInSize)
{
    const WorkspaceRect requested{100, 200, 500, 400};
    // The first placement matches exactly, so a result pointing at the second shows that the
    // search passes over windows that are in place.
    const std::vector<Sweep::Placement> placements{{QUuid::createUuid(), {}, requested, requested},
                                                   {QUuid::createUuid(), {}, requested, GetParam().actual}};
    const Sweep::Placement* off = Sweep::firstUnverified(placements);
    if (GetParam().passes)
        EXPECT_EQ(off, nullptr);
    else
        EXPECT_EQ(off, &placements[1]);
}

// Comparisons with NaN are false, so a check that only looked for a difference above the limit
// would let it pass; the two NaN rows demand a failure.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Each of the four fields has one row exactly at its limit that passes and one half a point beyond
// it, in the opposite direction, that fails. A check that forgot the absolute value would accept
// Up2Point5, where 197.5 - 200 is -2.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, Verification,
    ::testing::Values(OffCase{"Exact", {100, 200, 500, 400}, true},
                      OffCase{"Left2", {98, 200, 500, 400}, true},
                      OffCase{"Down2", {100, 202, 500, 400}, true},
                      OffCase{"Wider12", {100, 200, 512, 400}, true},
                      OffCase{"Shorter12", {100, 200, 500, 388}, true},
                      OffCase{"Right2Point5", {102.5, 200, 500, 400}, false},
                      OffCase{"Up2Point5", {100, 197.5, 500, 400}, false},
                      OffCase{"Narrower12Point5", {100, 200, 487.5, 400}, false},
                      OffCase{"Taller12Point5", {100, 200, 500, 412.5}, false},
                      OffCase{"NaNPosition", {nan, 200, 500, 400}, false},
                      OffCase{"NaNSize", {100, 200, 500, nan}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Verification, NamesTheFirstOfSeveralWindowsThatAreOff)
{
    // The first window is off in size and the second in position; the order in the vector decides,
    // not the kind of deviation.
    const WorkspaceRect requested{0, 0, 500, 400};
    const std::vector<Sweep::Placement> placements{{QUuid::createUuid(), {}, requested, {0, 0, 400, 400}},
                                                   {QUuid::createUuid(), {}, requested, {50, 0, 500, 400}}};
    EXPECT_EQ(Sweep::firstUnverified(placements), &placements[0]);
}

TEST(SweepErrors, NameTheWindowAndWordTheDetail)
{
    // The errors below must carry 7 as their windowID, not the 42 before it.
    const WorkspaceWindowID window{{QStringLiteral("com.example.notes"), QStringLiteral("Notes")}, 42, 7, std::nullopt};
    // A size refused is told as such, whether or not the window also moved; frames stay out.
    const WorkspaceControlError unverified =
        Sweep::unverifiedError({QUuid::createUuid(), window, {10, 20, 500, 400}, {10, 20, 480.5, 400}});
    EXPECT_EQ(unverified.operation, QStringLiteral("调整窗口大小"));
    EXPECT_EQ(unverified.detail, QStringLiteral("窗口没有接受请求的大小；它可能有最小或最大尺寸。"));
    EXPECT_EQ(unverified.application, window.application);
    EXPECT_EQ(unverified.windowID, 7);
    const WorkspaceControlError moved =
        Sweep::unverifiedError({QUuid::createUuid(), window, {10, 20, 500, 400}, {60, 20, 500, 400}});
    // The origin is 50 pt off while the size is as requested, so the error speaks of the move.
    EXPECT_EQ(moved.operation, QStringLiteral("移动窗口"));
    EXPECT_EQ(moved.detail, QStringLiteral("窗口没有移到请求的位置。"));

    const WorkspaceControlError growing = Sweep::stillGrowingError(window);
    EXPECT_EQ(growing.operation, QStringLiteral("适配分区"));
    EXPECT_EQ(growing.detail, QStringLiteral("应用尺寸限制持续变化，已停止布局。"));

    const WorkspaceControlError restore =
        Sweep::restoreFailedError(window, QStringLiteral("first"), {QStringLiteral("second"), QStringLiteral("third")});
    EXPECT_EQ(restore.operation, QStringLiteral("布局失败后恢复"));
    EXPECT_EQ(restore.detail, QStringLiteral("原始错误：first；恢复错误：second；third"));
    EXPECT_EQ(restore.windowID, 7);
    EXPECT_FALSE(restore.rawAXError);
    EXPECT_FALSE(restore.requiresAccessibilityPermission);
}

} // namespace
} // namespace sorvan
