/*
 * Checks that a permission authorizer makes its platform calls on the strand it was given, while
 * its caller resumes off that strand with the answer. A question runs as a task on a virtual loop;
 * the authorizer calls a witness, which records strand membership and forwards to a simulated
 * capture service. The caller's side returns the answer paired with its own strand check, so both
 * ends of the hop are tested.
 */
#include "foundation/VirtualLoop.h"
#include "platform/sim/SimScreenCapture.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "platform/sim/testing/SimFlatFramePainter.h"
#include "system/finder/CoreGraphicsScreenCapturePermissionAuthorizer.h"

#include <asio/strand.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace sorvan {
namespace {

using namespace std::chrono_literals;
using Strand = asio::strand<Executor>;

// Passes every call on to the simulated service and notes whether it ran on the strand.
class StrandWitness final : public platform::ScreenCapture {
public:
    StrandWitness(std::shared_ptr<platform::ScreenCapture> service, Strand strand)
        : service_(std::move(service))
        , strand_(std::move(strand))
    {
    }

    bool preflightScreenCaptureAccess() override
    {
        // Noted before forwarding, so the entry is there whatever the service call does.
        onStrand.push_back(strand_.running_in_this_thread());
        return service_->preflightScreenCaptureAccess();
    }
    bool requestScreenCaptureAccess() override
    {
        onStrand.push_back(strand_.running_in_this_thread());
        return service_->requestScreenCaptureAccess();
    }
    // Forwarded without a note, so `onStrand` holds the access calls alone, in call order.
    void getShareableContent(bool excluding, bool onScreenOnly, platform::ShareableContentHandler completion) override
    {
        service_->getShareableContent(excluding, onScreenOnly, std::move(completion));
    }
    void captureImage(const platform::ContentFilter& filter, const platform::StreamConfiguration& configuration,
                      platform::CaptureImageHandler completion) override
    {
        service_->captureImage(filter, configuration, std::move(completion));
    }

    std::vector<bool> onStrand;

private:
    std::shared_ptr<platform::ScreenCapture> service_;
    Strand strand_;
};

// The callers run on the loop itself, standing for the main actor; the authorizer's calls go
// to a strand of their own.
class PermissionAuthorizerTest : public sim::SimDesktopTest {
protected:
    void SetUp() override
    {
        sim::SimDesktopTest::SetUp();
        // The 4 s the simulated user takes must show on the loop's clock, which the test reads.
        sim().passBlockedTimeOn(loop_.clock());
        service_ = std::make_shared<sim::SimScreenCapture>(sim().desktop().shared_from_this(), loop_.executor(),
                                                           loop_.clock(), std::make_shared<sim::SimFlatFramePainter>());
        witness_ = std::make_shared<StrandWitness>(service_, background_);
    }

    // The answer, and whether the caller resumed off the background strand.
    template <class Ask>
    std::pair<bool, bool> ask(Ask ask)
    {
        return loop_.runTask(askFrom(ask(), background_));
    }

    // Task and strand come by value, so both live in the coroutine frame across the wait.
    static Task<std::pair<bool, bool>> askFrom(Task<bool> question, Strand background)
    {
        const bool answer = co_await std::move(question);
        // Checked after the await, because where the caller resumes is the point; true means off
        // the strand.
        co_return std::pair{answer, !background.running_in_this_thread()};
    }

    VirtualLoop loop_;
    // Built from the loop's executor, so it must be declared after `loop_`.
    Strand background_ = asio::make_strand(loop_.executor());
    std::shared_ptr<sim::SimScreenCapture> service_;
    std::shared_ptr<StrandWitness> witness_;
};

TEST_F(PermissionAuthorizerTest, AsksThePlatformAwayFromTheCallersExecutor)
{
    CoreGraphicsScreenCapturePermissionAuthorizer authorizer(background_, witness_);
    service_->setAccessAllowed(false);
    service_->answerAccessRequest(true, 4s);

    EXPECT_EQ(ask([&] { return authorizer.preflightAccess(); }), std::pair(false, true));
    EXPECT_EQ(ask([&] { return authorizer.requestAccess(); }), std::pair(true, true));
    EXPECT_EQ(loop_.clock().elapsed(), 4s) << "the request waits while the user answers";
    // The granted request changes the preflight answer from false to true.
    EXPECT_EQ(ask([&] { return authorizer.preflightAccess(); }), std::pair(true, true));
    // One entry per platform call: preflight, request, preflight. A skipped or repeated call fails
    // this as well.
    EXPECT_EQ(witness_->onStrand, (std::vector<bool>{true, true, true}));
}

} // namespace
} // namespace sorvan
