/*
 * Checks the rule that decides whether a repeated, costly read is due. A claim passes when enough
 * time has gone by since the last one and the change count differs from the one seen then; a claim
 * that passes becomes the new reference. The tests also cover forgetting either reference and
 * reporting a repeated failure only once.
 */
#include "session/views/WorkspaceSessionPacedRead.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace sorvan::test {
namespace {

using Due = WorkspaceSessionPacedRead::Due;

struct PacingCase {
    const char* name;
    Due due;
    double since;                         // seconds after the first read
    std::optional<std::uint64_t> changes; // the window server's count now; it was 7 at the first read
    bool reads;
};

void PrintTo(const PacingCase& c, std::ostream* os)
{
    *os << c.name;
}

class Pacing : public ::testing::TestWithParam<PacingCase> {};

TEST_P(Pacing, ReadsOnlyOnceSpacedAndOnlyAfterTheWindowServerChanged)
{
    const PacingCase& c = GetParam();
    WorkspaceSessionPacedRead read(1.0, c.due);
    // This claim sets the reference for all cases: time 100 and count 7.
    ASSERT_TRUE(read.claim(100, [] { return std::optional<std::uint64_t>(7); })) << "the first read is always due";

    int countsRead = 0;
    const bool claimed = read.claim(100 + c.since, [&] {
        ++countsRead;
        return c.changes;
    });

    EXPECT_EQ(claimed, c.reads);
    // A refused claim must not move the reference time, or frequent refusals would put off the
    // next read again and again.
    EXPECT_EQ(read.lastRead(), claimed ? 100 + c.since : 100.0);
    // With a spacing of 1.0, a claim at exactly 101 is due under `Due::from` but not under
    // `Due::after`.
    const bool spaced = c.due == Due::from ? c.since >= 1.0 : c.since > 1.0;
    EXPECT_EQ(countsRead, spaced ? 1 : 0) << "the count is read only once the spacing passed";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Pacing,
    ::testing::Values(PacingCase{"TooSoon", Due::from, 0.5, 8, false},
                      PacingCase{"ExactlySpacedWhereThatIsDue", Due::from, 1.0, 8, true},
                      PacingCase{"ExactlySpacedWhereOnlyLaterIsDue", Due::after, 1.0, 8, false},
                      PacingCase{"SpacedButNothingChanged", Due::after, 2.0, 7, false},
                      PacingCase{"SpacedAndChanged", Due::after, 2.0, 8, true},
                      PacingCase{"SpacedWithoutAChangeCount", Due::after, 2.0, std::nullopt, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PacedRead, AForgottenChangeOrReadIsReadAgain)
{
    WorkspaceSessionPacedRead read(1.0, Due::after);
    const auto unchanged = [] { return std::optional<std::uint64_t>(7); };
    ASSERT_TRUE(read.claim(100, unchanged));
    // Two seconds satisfy the spacing, so only the unchanged count refuses this claim.
    EXPECT_FALSE(read.claim(102, unchanged));
    read.forgetChange();
    EXPECT_TRUE(read.claim(103, unchanged)) << "the read's outcome may have been set aside";
    read.setLastRead(std::nullopt);
    // Just 0.1 s has passed since the claim at 103 and the count is still 7, so clearing the last
    // read lifts both conditions.
    EXPECT_TRUE(read.claim(103.1, unchanged)) << "at once, changed or not";
}

TEST(PacedRead, LogsEachDifferentFailureOnce)
{
    WorkspaceSessionPacedRead read(1.0, Due::after);
    EXPECT_TRUE(read.noteFailure(QStringLiteral("denied")));
    EXPECT_FALSE(read.noteFailure(QStringLiteral("denied")));
    EXPECT_TRUE(read.noteFailure(QStringLiteral("gone")));
    // A success in between makes the same failure text news again.
    read.succeeded();
    EXPECT_TRUE(read.noteFailure(QStringLiteral("gone")));
}

} // namespace
} // namespace sorvan::test
