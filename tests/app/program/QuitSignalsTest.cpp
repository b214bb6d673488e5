#include "app/program/QuitSignals.h"
#include "views/testing/ViewTest.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace sorvan::test {
namespace {

std::vector<int> caught;
volatile std::sig_atomic_t earlierHandlerSaw = 0;

extern "C" void recordSignal(int signal)
{
    earlierHandlerSaw = signal;
}

// The program's application object and event loop.
using QuitSignalsTest = views::ViewTest;

// A signal that comes before anything reads them (while the program starts) waits, and
// reaches the program on its event loop once it listens; the handlers that were there before
// are back once it no longer listens.
TEST_F(QuitSignalsTest, DeliversASignalThatCameBeforeTheLoopReadOnceItDoesAndPutsThePreviousHandlersBack)
{
    struct sigaction previous = {};
    previous.sa_handler = recordSignal;
    sigemptyset(&previous.sa_mask);
    struct sigaction saved[3];
    const int signals[3] = {SIGTERM, SIGINT, SIGHUP};
    for (int index = 0; index < 3; ++index)
        ASSERT_EQ(::sigaction(signals[index], &previous, &saved[index]), 0);
    caught.clear();
    earlierHandlerSaw = 0;
    {
        const QuitSignals quitSignals;
        ASSERT_EQ(std::raise(SIGHUP), 0);
        EXPECT_EQ(earlierHandlerSaw, 0);
        const QuitSignals::Reader reader(quitSignals, [](int signal) { caught.push_back(signal); });
        EXPECT_TRUE(caught.empty()) << "nothing runs inside the handler";
        // The pipe holds the signal already: a few turns of the loop read it.
        for (int turn = 0; turn < 10 && caught.empty(); ++turn)
            QCoreApplication::processEvents();
        EXPECT_EQ(caught, (std::vector<int>{SIGHUP}));
        EXPECT_STREQ(QuitSignals::name(SIGHUP), "SIGHUP");
    }
    earlierHandlerSaw = 0;
    std::raise(SIGTERM);
    EXPECT_EQ(earlierHandlerSaw, SIGTERM) << "the earlier handler is back";
    for (int index = 0; index < 3; ++index)
        ::sigaction(signals[index], &saved[index], nullptr);
}

struct EndAtOnceCase {
    const char* name;
    // Still in the pipe, unread, when the next comes; none (0) when the quit was decided
    // (the first was read, or the event loop has ended).
    int first;
    int next;
};

void PrintTo(const EndAtOnceCase& c, std::ostream* out)
{
    *out << c.name;
}

class QuitSignalsEndAtOnce : public QuitSignalsTest, public ::testing::WithParamInterface<EndAtOnceCase> {};

// A second signal ends the process in its handler, saying so, whatever the Qt thread does:
// here it never turns its loop, as when it is stuck before it read the first. So does any
// signal once the quit is decided.
TEST_P(QuitSignalsEndAtOnce, ASecondSignalEndsTheProcessAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const EndAtOnceCase c = GetParam();
    const std::string said = std::string(QuitSignals::name(c.next)) + " while quitting: ending at once";
    EXPECT_EXIT(
        {
            const QuitSignals quitSignals;
            const QuitSignals::Reader reader(quitSignals, [](int) {});
            if (c.first == 0)
                QuitSignals::endAtOnceFromNowOn();
            else
                std::raise(c.first);
            std::raise(c.next);
            // Not reached: the handler ended the process.
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(128 + c.next), said);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, QuitSignalsEndAtOnce,
    ::testing::Values(EndAtOnceCase{"InterruptWhileATermIsUnread", SIGTERM, SIGINT},
                      EndAtOnceCase{"SecondInterruptWhileTheFirstIsUnread", SIGINT, SIGINT},
                      EndAtOnceCase{"HangUpWhileAnInterruptIsUnread", SIGINT, SIGHUP},
                      EndAtOnceCase{"TermOnceTheQuitIsDecided", 0, SIGTERM}),
    [](const auto& info) { return std::string(info.param.name); });

// Standard error a pipe whose reader went (piped to a program that ended): the handler's words
// go nowhere, and the process still ends with the signal's own status, not killed by the pipe.
TEST_F(QuitSignalsTest, ASignalThatEndsTheProcessAtOnceEndsItSoWhenTheConsolesReaderWent)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int ends[2];
            if (::pipe2(ends, O_CLOEXEC) != 0 || ::dup2(ends[1], STDERR_FILENO) < 0)
                std::_Exit(2);
            const QuitSignals quitSignals;
            ::close(ends[0]);
            QuitSignals::endAtOnceFromNowOn();
            std::raise(SIGTERM);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "");
}

} // namespace
} // namespace sorvan::test
