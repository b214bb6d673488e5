#include "app/program/QuitSignals.h"
#include "views/testing/ViewTest.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <vector>

namespace sorvan::test {
namespace {

std::vector<int> caught;
volatile std::sig_atomic_t earlierHandlerSaw = 0;

extern "C" void recordSignal(int signal)
{
    earlierHandlerSaw = signal;
}

// The signals reach the program on its event loop, in order, and the handlers that were there
// before are back once it no longer listens.
// The program's application object and event loop.
using QuitSignalsTest = views::ViewTest;

TEST_F(QuitSignalsTest, DeliversEachSignalOnTheEventLoopAndPutsThePreviousHandlersBack)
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
        const QuitSignals quitSignals([](int signal) { caught.push_back(signal); });
        for (const int signal : {SIGHUP, SIGTERM, SIGINT})
            ASSERT_EQ(std::raise(signal), 0);
        EXPECT_TRUE(caught.empty()) << "nothing runs inside the handler";
        EXPECT_EQ(earlierHandlerSaw, 0);
        // The pipe holds the signals already: a few turns of the loop read them.
        for (int turn = 0; turn < 10 && caught.size() < 3; ++turn)
            QCoreApplication::processEvents();
        EXPECT_EQ(caught, (std::vector<int>{SIGHUP, SIGTERM, SIGINT}));
        EXPECT_STREQ(QuitSignals::name(SIGHUP), "SIGHUP");
    }
    earlierHandlerSaw = 0;
    std::raise(SIGTERM);
    EXPECT_EQ(earlierHandlerSaw, SIGTERM) << "the earlier handler is back";
    for (int index = 0; index < 3; ++index)
        ::sigaction(signals[index], &saved[index], nullptr);
}

// Once the quit is decided, a signal ends the process in its handler, saying so: a second
// Ctrl-C, or one while the program writes its last changes with no event loop to read it.
TEST_F(QuitSignalsTest, OnceTheQuitIsDecidedASignalEndsTheProcessAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const QuitSignals quitSignals([](int) {});
            QuitSignals::endAtOnceFromNowOn();
            std::raise(SIGINT);
            // Not reached: the handler ended the process.
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(128 + SIGINT), "SIGINT while quitting: ending at once");
}

} // namespace
} // namespace sorvan::test
