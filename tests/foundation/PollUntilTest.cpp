/*
 * Runs pollUntil on a virtual clock, so that pauses can be checked exactly and without real
 * waiting. The condition counts its reads, and the elapsed virtual time must equal that count
 * times the pause. Plain and suspending reads, a limit of zero, a throwing read and a cancelled
 * poll are covered.
 */
#include "foundation/CancellationError.h"
#include "foundation/PollUntil.h"
#include "foundation/TaskHandle.h"
#include "foundation/VirtualLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

namespace sorvan {
namespace {

using namespace std::chrono_literals;

// A condition that holds from a given read on, counting the reads asked of it.
struct Condition {
    int holdsFromRead = 0;  // 0: never
    int reads = 0;

    bool read()
    {
        ++reads;
        return holdsFromRead != 0 && reads >= holdsFromRead;
    }
};

struct PollCase {
    const char* name;
    int holdsFromRead;
    bool done;
    int reads;
};

void PrintTo(const PollCase& c, std::ostream* os)
{
    *os << c.name;
}

class PollUntil : public ::testing::TestWithParam<PollCase> {
protected:
    VirtualLoop loop;
};

// Every read comes after one pause, and the poll ends with the first read that holds.
TEST_P(PollUntil, PausesBeforeEachReadAndStopsAtTheFirstThatHolds)
{
    const PollCase& c = GetParam();
    Condition condition{c.holdsFromRead};
    auto read = [&condition] { return condition.read(); };
    // For a condition that holds from the third read, the poll ends after 3 reads and 75 ms,
    // leaving the fourth unused.
    EXPECT_EQ(loop.runTask(pollUntil(loop.clock(), 25ms, 4, std::move(read))), c.done);
    EXPECT_EQ(condition.reads, c.reads);
    EXPECT_EQ(loop.clock().elapsed(), c.reads * 25ms);

    // The same with a read that suspends.
    Condition later{c.holdsFromRead};
    auto suspending = [&later]() -> Task<bool> {
        co_await yieldNow();
        co_return later.read();
    };
    // The clock keeps the time of the first poll, so the second is measured from here.
    const auto started = loop.clock().elapsed();
    EXPECT_EQ(loop.runTask(pollUntil(loop.clock(), 50ms, 4, std::move(suspending))), c.done);
    EXPECT_EQ(later.reads, c.reads);
    EXPECT_EQ(loop.clock().elapsed() - started, c.reads * 50ms);
}

INSTANTIATE_TEST_SUITE_P(Cases, PollUntil,
                         ::testing::Values(PollCase{"HoldsAtTheFirstRead", 1, true, 1},
                                           PollCase{"HoldsAtTheThirdRead", 3, true, 3},
                                           PollCase{"HoldsAtTheLastRead", 4, true, 4},
                                           PollCase{"NeverHolds", 0, false, 4}),
                         [](const ::testing::TestParamInfo<PollCase>& info) { return std::string(info.param.name); });

// TEST_F on a parameterised fixture has no parameter, so GetParam() must not be called here.
TEST_F(PollUntil, NoReadsMeansNoPause)
{
    // It would hold at once if asked, so a false result can come only from the limit of zero
    // reads.
    auto never = [] { return true; };
    EXPECT_FALSE(loop.runTask(pollUntil(loop.clock(), 25ms, 0, std::move(never))));
    EXPECT_EQ(loop.clock().elapsed(), 0ms);
}

TEST_F(PollUntil, AReadsErrorAndACancellationEndThePoll)
{
    int reads = 0;
    auto failing = [&reads]() -> bool {
        if (++reads == 2) {
            throw std::runtime_error("read failed");
        }
        return false;
    };
    EXPECT_THROW(loop.runTask(pollUntil(loop.clock(), 25ms, 5, std::move(failing))), std::runtime_error);
    EXPECT_EQ(reads, 2);

    reads = 0;
    auto counting = [&reads] {
        ++reads;
        return false;
    };
    auto handle = spawn(loop.executor(), pollUntil(loop.clock(), 25ms, 5, std::move(counting)));
    // Reads fall at 25 and 50 ms, so at 60 ms the poll is in its third pause. The cancellation
    // ends it there, and the count stays at 2.
    loop.runFor(60ms);
    handle.cancel();
    loop.runUntilIdle();
    EXPECT_THROW(handle.result(), CancellationError);
    EXPECT_EQ(reads, 2);
}

} // namespace
} // namespace sorvan
