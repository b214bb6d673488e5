/*
 * Follows the screen capture permission through its three sources: a pass's own preflight, a
 * recheck and a request to the user. A denial leads to authorizationRequired until a request or a
 * failed recheck has been recorded as an attempt, and to settingsRequired after that. A grant
 * starts a new capture that relies on the answer and does not preflight again. The gated tests
 * hold an answer back while the drawer hides, another call arrives or the caller cancels, then
 * check what the late answer may still change.
 */
#include "PreviewSchedulerFixture.h"

#include "foundation/TaskHandle.h"

#include <gtest/gtest.h>

#include <functional>

namespace sorvan::test {
namespace {

using Permission = ScreenCapturePermissionState;

class PreviewSchedulerPermission : public PreviewSchedulerFixture {
protected:
    // Starts an operation as a view's unstructured task would, and lets it run until it waits.
    TaskHandle<void> start(Task<void> operation)
    {
        // Tests that hold a gate use this in place of runTask, since an operation waiting at a
        // closed gate cannot finish until the test opens it.
        TaskHandle<void> handle = spawn(loop.executor(), std::move(operation));
        loop.runUntilIdle();
        return handle;
    }
};

// What a denial case works on.
struct DenialScene {
    // The cases are lambdas outside the fixture and cannot reach its members, so they get them by
    // reference. The scene lasts for one call of deny and must not be kept.
    VirtualLoop& loop;
    OverviewPreviewScheduler& scheduler;
    GatedCapturer& capturer;
    GatedAuthorizer& authorizer;
};

// After deny has run and the loop is idle, expected is the permission state and card is the text
// shown for card 1.
struct DenialCase {
    const char* name;
    // Brings the scheduler to the denial; the drawer shows the application tab with
    // window 5 as a target before it runs.
    std::function<void(const DenialScene&)> deny;
    Permission expected;
    std::string card;
};

void PrintTo(const DenialCase& c, std::ostream* os)
{
    *os << c.name;
}

class PreviewSchedulerDenial : public PreviewSchedulerPermission, public ::testing::WithParamInterface<DenialCase> {};

TEST_P(PreviewSchedulerDenial, AsksForTheGrantOrTheSettingsByWhetherTheUserWasAsked)
{
    present(OverviewCategory::application);
    GetParam().deny(DenialScene{loop, *scheduler, *capturer, *authorizer});
    // Some cases end by handing over targets, so their pass still has to run before anything is
    // checked.
    loop.runUntilIdle();

    EXPECT_EQ(scheduler->screenCapturePermissionState.value(), GetParam().expected);
    EXPECT_EQ(stateOf(appCard(1)), GetParam().card);
}

INSTANTIATE_TEST_SUITE_P(
    EveryDenial, PreviewSchedulerDenial,
    ::testing::Values(
        DenialCase{"PreflightBeforeAnyRequest",
                   [](const DenialScene& t) {
                       // The pass stops at its own preflight, which gives the card the text
                       // permission. Where the capturer itself refuses, the text is denied.
                       t.authorizer.allowed = false;
                       t.scheduler.updateTargets({appTarget(1, 5)}, false);
                   },
                   Permission::authorizationRequired, "permission"},
        DenialCase{"CaptureBeforeAnyRequest",
                   [](const DenialScene& t) {
                       // The preflight succeeds and only the capture is refused. Nobody has been
                       // asked yet, so the grant is still what is offered.
                       t.capturer.results.emplace(windowIdentity(5), deniedResult(windowIdentity(5)));
                       t.scheduler.updateTargets({appTarget(1, 5)}, false);
                   },
                   Permission::authorizationRequired, "denied"},
        DenialCase{"CaptureAfterAGrantedRequest",
                   [](const DenialScene& t) {
                       t.capturer.results.emplace(windowIdentity(5), deniedResult(windowIdentity(5)));
                       t.scheduler.updateTargets({appTarget(1, 5)}, false);
                       // Lets the first pass meet its denial. The request that follows is granted
                       // and captures again, and the second denial, now after an attempt, gives
                       // settingsRequired.
                       t.loop.runUntilIdle();
                       t.loop.runTask(t.scheduler.requestScreenCapturePermission());
                   },
                   Permission::settingsRequired, "denied"},
        DenialCase{"PreflightAfterARecheckFoundNone",
                   [](const DenialScene& t) {
                       t.authorizer.allowed = false;
                       // A recheck that finds nothing counts as an attempt although nobody was
                       // asked, so the later pass's preflight leads to settingsRequired and not to
                       // authorizationRequired.
                       t.loop.runTask(t.scheduler.refreshScreenCapturePermission());
                       t.scheduler.updateTargets({appTarget(1, 5)}, false);
                   },
                   Permission::settingsRequired, "permission"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreviewSchedulerPermission, ARecheckThatFindsNoneAsksForTheSettingsAndMarksTheCards)
{
    present(OverviewCategory::application);
    authorizer->allowed = false;
    // Card 2 has no window identity. Its own reason has to survive the marking, since a permission
    // would not make it capturable.
    scheduler->updateTargets({appTarget(1, 5), appTarget(2, std::nullopt)}, false);
    loop.runUntilIdle();
    ASSERT_EQ(scheduler->screenCapturePermissionState.value(), Permission::authorizationRequired);

    loop.runTask(scheduler->refreshScreenCapturePermission());

    EXPECT_EQ(scheduler->screenCapturePermissionState.value(), Permission::settingsRequired);
    EXPECT_TRUE(scheduler->didAttemptPermissionRequest());
    EXPECT_EQ(stateOf(appCard(1)), "permission");
    EXPECT_EQ(stateOf(appCard(2)), "identity: 未建立经过核验的 WindowServer 窗口身份");
    EXPECT_EQ(authorizer->requestCount, 0) << "a re-check never asks the user";
}

TEST_F(PreviewSchedulerPermission, ARecheckThatFindsItCapturesWithoutAnotherPreflight)
{
    present(OverviewCategory::application);
    authorizer->allowed = false;
    scheduler->updateTargets({appTarget(1, 5)}, false);
    loop.runUntilIdle();

    authorizer->allowed = true;
    loop.runTask(scheduler->refreshScreenCapturePermission());

    EXPECT_EQ(scheduler->screenCapturePermissionState.value(), Permission::authorized);
    EXPECT_EQ(authorizer->preflightCount, 2) << "the pass's own, then the re-check's";
    // The first pass ran at generation 3, and the successful recheck with its new pass takes three
    // more steps.
    EXPECT_EQ(stateOf(appCard(1)), "frame 5 @gen 6");
}

TEST_F(PreviewSchedulerPermission, AGrantedRequestCapturesAfresh)
{
    present(OverviewCategory::application);
    authorizer->allowed = false;
    scheduler->updateTargets({appTarget(1, 5)}, false);
    loop.runUntilIdle();
    ASSERT_EQ(stateOf(appCard(1)), "permission");

    loop.runTask(scheduler->requestScreenCapturePermission());

    EXPECT_EQ(scheduler->screenCapturePermissionState.value(), Permission::authorized);
    // The single preflight is the first pass's. allowed is not switched back in this test, so the
    // grant comes from the request's answer alone.
    EXPECT_EQ(authorizer->preflightCount, 1);
    EXPECT_EQ(stateOf(appCard(1)), "frame 5 @gen 6");
}

TEST_F(PreviewSchedulerPermission, ARefusedRequestAsksForTheSettings)
{
    present(OverviewCategory::application);
    authorizer->grantsRequest = false;
    // allowed keeps its default here, so this pass captures a frame and the refusal below has
    // something to clear.
    scheduler->updateTargets({appTarget(1, 5)}, false);
    loop.runUntilIdle();

    loop.runTask(scheduler->requestScreenCapturePermission());

    EXPECT_EQ(scheduler->screenCapturePermissionState.value(), Permission::settingsRequired);
    EXPECT_EQ(stateOf(appCard(1)), "permission") << "its frame went with the cleared states";
}

TEST_F(PreviewSchedulerPermission, ARequestWhileOneRunsDoesNothing)
{
    authorizer->holdingRequest = true;
    present(OverviewCategory::application);
    const TaskHandle<void> first = start(scheduler->requestScreenCapturePermission());
    ASSERT_EQ(scheduler->screenCapturePermissionState.value(), Permission::requesting);

    const TaskHandle<void> second = start(scheduler->requestScreenCapturePermission());

    // The second call has to end at once and not wait behind the first, otherwise the user could
    // be asked twice.
    EXPECT_TRUE(second.isFinished());
    EXPECT_EQ(authorizer->requestCount, 1);
    authorizer->requestGate.open();
    loop.runUntilIdle();
    EXPECT_EQ(scheduler->screenCapturePermissionState.value(), Permission::authorized);
}

TEST_F(PreviewSchedulerPermission, ARequestOrARecheckWhileNotPresentingDoesNothing)
{
    // A tab is selected, so it is the inactive presentation that makes both calls return without
    // asking or storing anything.
    scheduler->setSelectedCategory(OverviewCategory::application);
    loop.runTask(scheduler->requestScreenCapturePermission());
    loop.runTask(scheduler->refreshScreenCapturePermission());

    EXPECT_EQ(scheduler->screenCapturePermissionState.value(), Permission::unknown);
    EXPECT_FALSE(scheduler->didAttemptPermissionRequest());
    EXPECT_EQ(authorizer->requestCount, 0);
    EXPECT_EQ(authorizer->preflightCount, 0);
}

TEST_F(PreviewSchedulerPermission, APassDuringAPendingRequestMarksTheCardsAndMayAnswerFirst)
{
    authorizer->holdingRequest = true;
    authorizer->allowed = false;
    present(OverviewCategory::application);
    const TaskHandle<void> request = start(scheduler->requestScreenCapturePermission());

    scheduler->updateTargets({appTarget(1, 5)}, false);
    // Read before the loop runs: while a request is pending, updateTargets marks the card itself
    // and does not leave that to the pass.
    EXPECT_EQ(stateOf(appCard(1)), "permission");
    loop.runUntilIdle();
    EXPECT_EQ(scheduler->screenCapturePermissionState.value(), Permission::settingsRequired)
        << "the pass's preflight found none before the user answered";
    EXPECT_TRUE(capturer->requests.empty());

    // The request's answer still counts after the preflight has replaced the requesting state, so
    // the grant turns settingsRequired into authorized and starts a capture.
    authorizer->requestGate.open();
    loop.runUntilIdle();
    EXPECT_EQ(scheduler->screenCapturePermissionState.value(), Permission::authorized);
    EXPECT_EQ(stateOf(appCard(1)), "frame 5 @gen 6");
}

TEST_F(PreviewSchedulerPermission, ARequestAnsweredAfterTheDrawerHidStoresOnlyItsAnswer)
{
    authorizer->holdingRequest = true;
    authorizer->grantsRequest = false;
    present(OverviewCategory::application);
    const TaskHandle<void> request = start(scheduler->requestScreenCapturePermission());
    scheduler->setPresentationActive(false);
    scheduler->cancelCapture(true);
    // Read after the hide and its cancellation, so the comparison below covers the target update
    // and the late answer, and the answer must add nothing.
    const std::uint64_t generation = scheduler->generation();
    scheduler->updateTargets({appTarget(1, 5)}, false);

    authorizer->requestGate.open();
    loop.runUntilIdle();

    EXPECT_EQ(scheduler->screenCapturePermissionState.value(), Permission::settingsRequired);
    EXPECT_EQ(scheduler->generation(), generation + 1) << "only the target update's cancellation";
    EXPECT_EQ(stateOf(appCard(1)), "none");
}

TEST_F(PreviewSchedulerPermission, ARecheckAnsweredAfterTheDrawerHidChangesNothing)
{
    authorizer->holdingPreflight = true;
    authorizer->allowed = false;
    present(OverviewCategory::application);
    const TaskHandle<void> recheck = start(scheduler->refreshScreenCapturePermission());
    // Unlike a request, a recheck drops its answer once the presentation is inactive: the state
    // stays unknown and no attempt is recorded.
    scheduler->setPresentationActive(false);

    authorizer->preflightGate.open();
    loop.runUntilIdle();

    EXPECT_TRUE(recheck.isFinished());
    EXPECT_EQ(scheduler->screenCapturePermissionState.value(), Permission::unknown);
    EXPECT_FALSE(scheduler->didAttemptPermissionRequest());
}

TEST_F(PreviewSchedulerPermission, TheScenesTabIsMarkedToo)
{
    present(OverviewCategory::workspace);
    authorizer->allowed = false;
    // The card belongs to the selected tab and has a window identity, so it shows none because of
    // the tab and not for lack of a window.
    scheduler->updateTargets({{appCard(2), OverviewCategory::workspace, windowIdentity(6), {}}}, false);
    ASSERT_EQ(stateOf(appCard(2)), "none") << "the Scenes tab is never captured";

    loop.runTask(scheduler->refreshScreenCapturePermission());

    // The recheck marks the cards of the selected tab even though no pass runs there.
    EXPECT_EQ(stateOf(appCard(2)), "permission");
}

TEST_F(PreviewSchedulerPermission, ARequestWhoseCallerGaveUpFreesTheGrantButton)
{
    authorizer->holdingRequest = true;
    present(OverviewCategory::application);
    const TaskHandle<void> request = start(scheduler->requestScreenCapturePermission());
    ASSERT_EQ(scheduler->screenCapturePermissionState.value(), Permission::requesting);

    // The gate is still closed, so only the cancellation can end the operation. The state has to
    // leave requesting, because a request made in that state does nothing and the user could not
    // ask again.
    request.cancel();
    loop.runUntilIdle();

    EXPECT_EQ(scheduler->screenCapturePermissionState.value(), Permission::unknown);
    authorizer->requestGate.open();
    loop.runTask(scheduler->requestScreenCapturePermission());
    // The second count shows that the new call really asked and was not turned away as a repeat of
    // the cancelled one.
    EXPECT_EQ(authorizer->requestCount, 2);
    EXPECT_EQ(scheduler->screenCapturePermissionState.value(), Permission::authorized);
}

} // namespace
} // namespace sorvan::test
