/*
 * Sends Finder events to a simulated file manager and checks what comes back: a reply descriptor,
 * or an error snapshot with its code. The fixture launches the file manager, opens one browser
 * window and lets blocked time pass on a virtual clock, so waits can be compared exactly. Each
 * test then sets a lag or breaks the target before it sends.
 */
#include "platform/AppleEventCodes.h"
#include "platform/AppleEventError.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "system/finder/FinderAppleEvent.h"

#include <gtest/gtest.h>

#include <chrono>

namespace sorvan {
namespace {

using namespace std::chrono_literals;
using platform::AppleEventDescriptor;

// A file manager with one browser window, whose events wait on a virtual clock.
class FinderEventSend : public sim::SimDesktopTest {
protected:
    void SetUp() override
    {
        sim::SimDesktopTest::SetUp();
        // Time spent blocked on a reply advances this clock, so the ten-second lag below costs the
        // test no real waiting.
        sim().passBlockedTimeOn(clock_);
        finder_ = sim().fileManager().launch();
        window_ = sim().openBrowserWindow(finder_, QStringLiteral("Documents"), {{100, 100}, {600, 300}},
                                          sim::SimFileManagerTarget::folder(QStringLiteral("file:///Users/a/Documents/")));
    }

    FinderEventOutcome send(const std::optional<AppleEventDescriptor>& event)
    {
        EXPECT_TRUE(event);
        return sendFinderEvent(*sim().system().appleEvents, *event);
    }

    // Gives nothing for a reply, so comparing the result with an expected code fails when the
    // event unexpectedly succeeded.
    static std::optional<std::int64_t> errorCode(const FinderEventOutcome& outcome)
    {
        const auto* error = std::get_if<NSErrorSnapshot>(&outcome);
        return error ? std::optional(error->code) : std::nullopt;
    }

    VirtualClock clock_;
    sim::SimProcess finder_;
    sim::SimWindow window_;
};

TEST_F(FinderEventSend, WaitsForTheReplyAndReadsTheAnswer)
{
    // A lag of one second is within the three-second limit, so the reply arrives and the clock
    // shows exactly the lag.
    sim().fileManager().setLag(1s);
    const FinderEventOutcome outcome =
        send(finderGetPropertyEvent(finder_.pid, window_.number, FinderWindowProperty::collapsed));

    const auto* reply = std::get_if<AppleEventDescriptor>(&outcome);
    ASSERT_TRUE(reply);
    const auto directObject = reply->descriptorForKeyword(platform::AppleEventKeyword::directObject);
    ASSERT_TRUE(directObject);
    EXPECT_EQ(finderBooleanValue(*directObject), false);
    EXPECT_EQ(clock_.elapsed(), 1s);
}

TEST_F(FinderEventSend, GivesUpAfterThreeSecondsOfTheClock)
{
    // The answer would take ten seconds, but sending stops at three.
    sim().fileManager().setLag(10s);
    const FinderEventOutcome outcome = send(finderWindowCloseEvent(finder_.pid, window_.number));

    ASSERT_TRUE(std::holds_alternative<NSErrorSnapshot>(outcome));
    EXPECT_EQ(std::get<NSErrorSnapshot>(outcome).domain, platform::osStatusErrorDomain);
    EXPECT_EQ(errorCode(outcome), platform::AppleEventErrorCode::timedOut);
    EXPECT_EQ(clock_.elapsed(), 3s);
    EXPECT_TRUE(sim().desktop().window(window_.number)) << "an event without an answer changed nothing";
}

TEST_F(FinderEventSend, ReportsTheErrorsOfTheFileManagerAndOfTheSystem)
{
    // One above the only window's number names no window. This has to be sent while the process
    // still runs, because after the termination below the missing process is reported instead.
    EXPECT_EQ(errorCode(send(finderWindowActivateEvent(finder_.pid, window_.number + 1))),
              platform::AppleEventErrorCode::noSuchObject);
    sim().desktop().terminateProcess(finder_.pid);
    EXPECT_EQ(errorCode(send(finderWindowActivateEvent(finder_.pid, window_.number))),
              platform::AppleEventErrorCode::processNotFound);
    // Both errors come back without any time spent waiting.
    EXPECT_EQ(clock_.elapsed(), 0s);
}

} // namespace
} // namespace sorvan
