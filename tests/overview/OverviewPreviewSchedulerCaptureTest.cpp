/*
 * Drives the preview scheduler through capture passes on a virtual loop. The usual path is to
 * present a tab, hand over targets and run the loop until idle; a holding capturer then keeps the
 * pass waiting until its gate opens or a result is reported by hand. During that wait the tests
 * move the clock, hide the drawer, change the tab or release the scheduler. A late result may land
 * only while its pass still counts, and a pass has to end cleanly after its scheduler is gone.
 */
#include "PreviewSchedulerFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace sorvan::test {
namespace {

using PreviewSchedulerCapture = PreviewSchedulerFixture;

TEST_F(PreviewSchedulerCapture, StoresEachResultAsItArrivesStampedByTheClock)
{
    capturer->holding = true;
    const WindowPreviewFailure missing{WindowPreviewStage::matchWindowIdentity, windowIdentity(6),
                                       WindowPreviewFailureCause::WindowIDNotFound{3}};
    // Only window 6 is given a result of its own; window 5 gets what the capturer returns by
    // default, which is a frame.
    capturer->results.emplace(windowIdentity(6), WindowPreviewCaptureResult::unavailable(missing));
    present(OverviewCategory::application);
    scheduler->updateTargets({appTarget(1, 5), appTarget(2, 6)}, false);
    loop.runUntilIdle();
    EXPECT_EQ(stateOf(appCard(1)), "loading");
    EXPECT_EQ(stateOf(appCard(2)), "loading");
    EXPECT_EQ(scheduler->screenCapturePermissionState.value(), ScreenCapturePermissionState::authorized);

    // The clock moves 90 seconds while the capture waits, so a frame stamped when the pass began
    // would not match the time read below.
    loop.runFor(std::chrono::seconds(90));
    const QDateTime reported = loop.clock().now();
    capturer->release.open();
    loop.runUntilIdle();

    const std::optional<OverviewWindowPreviewState> first = scheduler->previewState(appCard(1));
    const std::optional<OverviewWindowPreviewState> second = scheduler->previewState(appCard(2));
    ASSERT_TRUE(first && second);
    // The pointer leads into first, so that local has to outlive the checks on the frame.
    const auto* frame = std::get_if<OverviewWindowPreviewState::Available>(&first->cases());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->frame.capturedAt, reported);
    EXPECT_EQ(frame->frame.identity, windowIdentity(5));
    // The new target list accounts for two steps, its cancellation and its pass, on top of one
    // taken before it arrived.
    EXPECT_EQ(frame->frame.generation, 3u);
    const auto* failed = std::get_if<OverviewWindowPreviewState::Unavailable>(&second->cases());
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(failed->failure == missing) << "stored as it came";
    // A window that could not be matched is a failure of that card alone and must not change the
    // permission state.
    EXPECT_EQ(scheduler->screenCapturePermissionState.value(), ScreenCapturePermissionState::authorized);
    EXPECT_TRUE(scheduler->captureTask().isFinished()) << "kept after the pass ended";
}

TEST_F(PreviewSchedulerCapture, AFileManagerTabIsCapturedLikeTheApplicationTab)
{
    present(OverviewCategory::finder);
    // Targets for two tabs are given, but only the one of the selected finder tab is captured.
    scheduler->updateTargets({finderTarget(30, 8), appTarget(1, 5)}, false);
    loop.runUntilIdle();

    EXPECT_EQ(stateOf(OverviewPreviewCardID::finder(30)), "frame 8 @gen 3");
    EXPECT_EQ(stateOf(appCard(1)), "none");
}

TEST_F(PreviewSchedulerCapture, NothingIsCapturedWhileNotPresenting)
{
    // A tab is selected but the presentation is never made active, so that alone stops the pass,
    // before even the preflight.
    scheduler->setSelectedCategory(OverviewCategory::application);
    scheduler->updateTargets({appTarget(1, 5)}, false);
    loop.runUntilIdle();

    EXPECT_TRUE(capturer->requests.empty());
    EXPECT_EQ(authorizer->preflightCount, 0);
    EXPECT_EQ(stateOf(appCard(1)), "none");
}

// One way for a waiting pass to become outdated; expected is the state of card 1 after the event
// and the late result.
struct StaleCase {
    const char* name;
    std::function<void(OverviewPreviewScheduler&)> event;
    std::string expected;
};

// GoogleTest finds this overload by argument lookup and prints the name, where it would otherwise
// dump the bytes of the struct.
void PrintTo(const StaleCase& c, std::ostream* os)
{
    *os << c.name;
}

class PreviewSchedulerStaleResult : public PreviewSchedulerFixture, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(PreviewSchedulerStaleResult, IsIgnored)
{
    capturer->holding = true;
    present(OverviewCategory::application);
    // The finder target gives the TabChanged case something to capture after the switch.
    scheduler->updateTargets({appTarget(1, 5), finderTarget(30, 8)}, false);
    loop.runUntilIdle();

    GetParam().event(*scheduler);
    loop.runUntilIdle();
    // Request 0 was made before the event. If its result were let through, card 1 would show frame
    // 5 in place of the expected text.
    capturer->report(loop, 0, windowIdentity(5), WindowPreviewCaptureResult::available(frameImage(5)));

    EXPECT_EQ(stateOf(appCard(1)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    AfterTheDrawerOrTabChanged, PreviewSchedulerStaleResult,
    ::testing::Values(StaleCase{"DrawerHidden",
                                [](OverviewPreviewScheduler& s) {
                                    // Hiding alone leaves the states in place, as the next case
                                    // shows; cancelCapture(true) is what clears them.
                                    s.setPresentationActive(false);
                                    s.cancelCapture(true);
                                },
                                "none"},
                      StaleCase{"DrawerHiddenStatesKept",
                                [](OverviewPreviewScheduler& s) { s.setPresentationActive(false); }, "loading"},
                      StaleCase{"TabChanged",
                                [](OverviewPreviewScheduler& s) {
                                    s.setSelectedCategory(OverviewCategory::finder);
                                    // The first argument decides whether states are kept: false
                                    // clears card 1 here, while true in the NewerPass case leaves
                                    // it loading.
                                    s.reschedule(false, false);
                                },
                                "none"},
                      StaleCase{"NewerPass", [](OverviewPreviewScheduler& s) { s.reschedule(true, true); },
                                "loading"},
                      StaleCase{"CaptureCancelled", [](OverviewPreviewScheduler& s) { s.cancelCapture(false); },
                                "loading"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreviewSchedulerCapture, ReleasedWhileAPassWaitsInTheCapturerThePassEndsWithoutIt)
{
    capturer->holding = true;
    present(OverviewCategory::application);
    scheduler->updateTargets({appTarget(1, 5), appTarget(2, 6)}, false);
    loop.runUntilIdle();
    ASSERT_EQ(capturer->requests.size(), 1u);
    // The handle is copied out now, because the scheduler that gives access to it is about to be
    // released.
    const TaskHandle<void> pass = scheduler->captureTask();
    const std::weak_ptr<OverviewPreviewScheduler> weak = scheduler;
    statesObservation.reset();

    scheduler.reset();
    // Checked before the loop runs again, while the pass is still suspended, so a strong reference
    // held by the pass would show up here.
    EXPECT_TRUE(weak.expired()) << "the pass does not keep the scheduler";
    capturer->report(loop, 0, windowIdentity(5), WindowPreviewCaptureResult::available(frameImage(5)));
    capturer->release.open();
    loop.runUntilIdle();

    EXPECT_TRUE(capturer->requests[0]->returned) << "releasing the scheduler does not cancel the pass";
    EXPECT_TRUE(pass.isFinished());
    EXPECT_NO_THROW(pass.result());
}

TEST_F(PreviewSchedulerCapture, ReleasedWhileThePassPreflightsThePassCapturesNothing)
{
    authorizer->holdingPreflight = true;
    present(OverviewCategory::application);
    scheduler->updateTargets({appTarget(1, 5)}, false);
    loop.runUntilIdle();
    const TaskHandle<void> pass = scheduler->captureTask();
    statesObservation.reset();

    scheduler.reset();
    // The preflight answers only after the scheduler is gone, so the pass has to notice that
    // before it asks the capturer for anything.
    authorizer->preflightGate.open();
    loop.runUntilIdle();

    EXPECT_TRUE(pass.isFinished());
    EXPECT_TRUE(capturer->requests.empty());
}

} // namespace
} // namespace sorvan::test
