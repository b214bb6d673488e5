// The log's writer: lines reach the sink in their order from a thread of its own, lines that
// do not fit are counted where they would have been, and neither a push nor the close waits
// on a disk that does not answer.
#include "GatedLogSink.h"

#include "app/program/LogWriter.h"
#include "foundation/testing/TestDeadline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

QByteArray countLine(std::uint64_t count)
{
    return "dropped " + QByteArray::number(static_cast<qulonglong>(count)) + '\n';
}

std::unique_ptr<LogWriter> writerOn(const std::shared_ptr<LogGate>& gate, qsizetype capacity)
{
    return std::make_unique<LogWriter>(std::make_unique<GatedLogSink>(gate), &countLine, capacity);
}

// Runs `pushes` on a thread of their own while the disk holds: false when they have not
// returned by the deadline (a push waiting on the disk), the gate then let go so that they end.
bool returnWhileHeld(LogGate& gate, const std::function<void()>& pushes)
{
    std::future<void> pushing = std::async(std::launch::async, pushes);
    if (pushing.wait_for(sorvan::testing::scaledDeadline(10s)) == std::future_status::ready)
        return true;
    gate.release();
    return false;
}

TEST(LogWriter, WritesEveryLineInItsOrderWhateverTheDiskTakes)
{
    // Held at its first write: the lines pushed meanwhile wait in the queue behind it.
    const auto gate = std::make_shared<LogGate>(true);
    auto writer = writerOn(gate, LogWriter::defaultCapacity);
    QByteArray expected;
    const auto push = [&](int from, int to) {
        for (int index = from; index < to; ++index) {
            const QByteArray line = "line " + QByteArray::number(index) + '\n';
            expected += line;
            writer->push(line);
        }
    };
    ASSERT_TRUE(returnWhileHeld(*gate, [&] { push(0, 1); }));
    ASSERT_TRUE(gate->waitUntilEntered(1));
    ASSERT_TRUE(returnWhileHeld(*gate, [&] { push(1, 500); }));
    gate->release();
    push(500, 2000);
    EXPECT_TRUE(writer->close(sorvan::testing::scaledDeadline(10s)));
    EXPECT_EQ(gate->written(), expected);
    writer.reset();
    EXPECT_TRUE(gate->waitUntilSinkGone()) << "the sink outlived its writer";
}

// Pushes while the sink holds its first write ("aaa"), in a queue of 16 bytes: four lines of
// four fit, the rest is counted. Then the disk answers, everything queued is written, and
// the case's later lines are pushed before the close.
struct OverflowCase {
    const char* name;
    std::vector<QByteArray> whileHeld;
    std::vector<QByteArray> afterwards;
    QByteArray written;
};

void PrintTo(const OverflowCase& c, std::ostream* os)
{
    *os << c.name;
}

class LogWriterOverflow : public ::testing::TestWithParam<OverflowCase> {};

TEST_P(LogWriterOverflow, CountsTheLinesThatDidNotFitWhereTheyWouldHaveBeen)
{
    const OverflowCase& c = GetParam();
    const auto gate = std::make_shared<LogGate>(true);
    const auto writer = writerOn(gate, 16);
    ASSERT_TRUE(returnWhileHeld(*gate, [&] { writer->push("aaa\n"); }));
    ASSERT_TRUE(gate->waitUntilEntered(1));
    ASSERT_TRUE(returnWhileHeld(*gate, [&] {
        for (const QByteArray& line : c.whileHeld)
            writer->push(line);
    }));
    QByteArray queued = "aaa\n";
    for (const QByteArray& line : c.whileHeld) {
        if (queued.size() + line.size() <= 20)
            queued += line;
    }
    gate->release();
    ASSERT_TRUE(gate->waitUntilWritten(queued)) << gate->written().toStdString();
    for (const QByteArray& line : c.afterwards)
        writer->push(line);
    EXPECT_TRUE(writer->close(sorvan::testing::scaledDeadline(10s)));
    EXPECT_EQ(gate->written(), c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogWriterOverflow,
    ::testing::Values(
        OverflowCase{"AllFit", {"bbb\n", "ccc\n", "ddd\n", "eee\n"}, {"fff\n"}, "aaa\nbbb\nccc\nddd\neee\nfff\n"},
        OverflowCase{"CountedBeforeTheNextLineOnceThereIsRoom",
                     {"bbb\n", "ccc\n", "ddd\n", "eee\n", "fff\n", "ggg\n"},
                     {"hhh\n"},
                     "aaa\nbbb\nccc\nddd\neee\ndropped 2\nhhh\n"},
        OverflowCase{"CountedAtTheCloseWhenNothingFollows",
                     {"bbb\n", "ccc\n", "ddd\n", "eee\n", "fff\n"},
                     {},
                     "aaa\nbbb\nccc\nddd\neee\ndropped 1\n"},
        // The count and the next line must fit together: a long line after the room returned
        // is counted too.
        OverflowCase{"ALineWithoutRoomBesideTheCountIsCountedToo",
                     {"bbb\n", "ccc\n", "ddd\n", "eee\n", "fff\n", "ggg\n"},
                     {"0123456789\n", "hhh\n"},
                     "aaa\nbbb\nccc\nddd\neee\ndropped 3\nhhh\n"},
        OverflowCase{"ALineLargerThanTheQueueIsCounted",
                     {"0123456789abcdefgh\n"},
                     {"hhh\n"},
                     "aaa\ndropped 1\nhhh\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Lines held while the program starts: none is written until the release, whose words go
// ahead of them, room or not; the close writes what is still held.
struct HoldCase {
    const char* name;
    bool held;
    qsizetype capacity;
    std::vector<QByteArray> before;
    // The release's words; none: closed without a release.
    std::optional<QByteArray> release;
    std::vector<QByteArray> after;
    QByteArray written;
};

void PrintTo(const HoldCase& c, std::ostream* os)
{
    *os << c.name;
}

class LogWriterHold : public ::testing::TestWithParam<HoldCase> {};

TEST_P(LogWriterHold, WritesNothingHeldBeforeTheReleaseAndLosesNothing)
{
    const HoldCase& c = GetParam();
    const auto gate = std::make_shared<LogGate>(false);
    auto writer = writerOn(gate, c.capacity);
    if (c.held)
        writer->hold();
    for (const QByteArray& line : c.before)
        writer->push(line);
    if (c.held) {
        // Held lines are not waited for: the flush answers at once, and nothing was written.
        EXPECT_EQ(writer->flush(sorvan::testing::scaledDeadline(10s)), c.before.empty());
        EXPECT_EQ(gate->written(), "");
    }
    if (c.release)
        writer->release(*c.release);
    for (const QByteArray& line : c.after)
        writer->push(line);
    EXPECT_TRUE(writer->close(sorvan::testing::scaledDeadline(10s)));
    EXPECT_EQ(gate->written(), c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogWriterHold,
    ::testing::Values(
        HoldCase{"WordsFirst", true, 1024, {"aaa\n", "bbb\n"}, "words\n", {"ccc\n"}, "words\naaa\nbbb\nccc\n"},
        HoldCase{"NoWords", true, 1024, {"aaa\n", "bbb\n"}, "", {"ccc\n"}, "aaa\nbbb\nccc\n"},
        HoldCase{"NothingHeld", true, 1024, {}, "words\n", {"ccc\n"}, "words\nccc\n"},
        HoldCase{"ClosedWhileHeld", true, 1024, {"aaa\n", "bbb\n"}, std::nullopt, {}, "aaa\nbbb\n"},
        // The queue full of held lines: the words still go first, the rest is counted.
        HoldCase{"WordsFirstWithoutRoom",
                 true,
                 16,
                 {"aaa\n", "bbb\n", "ccc\n", "ddd\n", "eee\n"},
                 "words\n",
                 {},
                 "words\naaa\nbbb\nccc\nddd\ndropped 1\n"},
        // A writer that held nothing: the words take their turn.
        HoldCase{"NotHeld", false, 1024, {"aaa\n"}, "words\n", {"ccc\n"}, "aaa\nwords\nccc\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LogWriter, APushReturnsAtOnceWhileTheDiskHolds)
{
    const auto gate = std::make_shared<LogGate>(true);
    const auto writer = writerOn(gate, 1024);
    ASSERT_TRUE(returnWhileHeld(*gate, [&] { writer->push("first\n"); })) << "a push waited on the held disk";
    ASSERT_TRUE(gate->waitUntilEntered(1));
    // Far more than the queue holds, from two threads at once.
    const auto pushMany = [&] {
        for (int index = 0; index < 5000; ++index)
            writer->push("a line the disk does not take\n");
    };
    EXPECT_TRUE(returnWhileHeld(*gate, [&] {
        std::thread other(pushMany);
        pushMany();
        other.join();
    })) << "a push waited on the held disk";
    gate->release();
    EXPECT_TRUE(writer->close(sorvan::testing::scaledDeadline(10s)));
    EXPECT_TRUE(gate->written().startsWith("first\n"));
    EXPECT_TRUE(gate->written().contains("dropped ")) << "the lines that did not fit were not counted";
}

TEST(LogWriter, ACloseReturnsWithinItsBoundWhileTheDiskHoldsAndTheLinesFollowLater)
{
    const auto gate = std::make_shared<LogGate>(true);
    auto writer = writerOn(gate, 1024);
    ASSERT_TRUE(returnWhileHeld(*gate, [&] { writer->push("held\n"); }));
    ASSERT_TRUE(gate->waitUntilEntered(1));
    writer->push("queued\n");
    constexpr auto bound = 200ms;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(writer->close(bound));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, bound) << "gave up before its bound";
    EXPECT_LT(took, bound + sorvan::testing::scaledDeadline(2s)) << "waited on the held disk";
    EXPECT_FALSE(writer->close(bound)) << "a second close answers otherwise";
    writer->push("after the close\n");
    // The writer goes; its thread, left with the sink, ends once the disk answers.
    writer.reset();
    gate->release();
    EXPECT_TRUE(gate->waitUntilSinkGone()) << "the thread left behind never ended";
    EXPECT_EQ(gate->written(), "held\nqueued\n");
}

// A flush (a fault's line, before the process ends) waits for the lines pushed before it, from
// any thread, and no longer than its bound while the disk holds.
TEST(LogWriter, AFlushWaitsForTheLinesBeforeItWithinItsBound)
{
    const auto gate = std::make_shared<LogGate>(true);
    const auto writer = writerOn(gate, 1024);
    writer->push("held\n");
    ASSERT_TRUE(gate->waitUntilEntered(1));
    writer->push("queued\n");
    constexpr auto bound = 100ms;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(writer->flush(bound));
    EXPECT_GE(std::chrono::steady_clock::now() - start, bound) << "gave up before its bound";
    gate->release();
    std::future<bool> flushed =
        std::async(std::launch::async, [&] { return writer->flush(sorvan::testing::scaledDeadline(10s)); });
    EXPECT_TRUE(flushed.get());
    EXPECT_EQ(gate->written(), "held\nqueued\n") << "the flush returned before the lines were written";
}

} // namespace
} // namespace sorvan::test
