/*
 * Lets a test drive a preview scheduler step by step, using a capturer and an authorizer it
 * controls. Both fakes note a call before they wait at a gate, so the test can see a call that is
 * still held, then open the gate to let it go on. Results go back through the handler that came
 * with the capture request, either from the capture coroutine or by hand from the stored request.
 * The sample functions build identities, cards, targets and frames from small numbers, and those
 * numbers can be read back from a state's text.
 */
#include "PreviewSchedulerFixture.h"

#include "OverviewSamples.h"

#include <sstream>
#include <type_traits>

namespace sorvan::test {

Task<void> GatedCapturer::capturePreviews(std::vector<WindowServerWindowIdentity> identities,
                                          WindowPreviewResultHandler onResult)
{
    // The record takes copies because the coroutine goes on using its own parameters. It is shared
    // and stays in `requests`, so its handler can still be called once this coroutine has ended.
    auto request = std::make_shared<Request>(Request{identities, onResult, false});
    requests.push_back(request);
    // Read once on entry: clearing `holding` later does not free a request that already waits
    // here.
    if (holding)
        co_await release.wait();
    for (const WindowServerWindowIdentity& identity : identities) {
        // Asked before each window, so a cancelled capture reports nothing further, while results
        // already handed over stand.
        const bool cancelled = co_await isCancelled();
        if (cancelled)
            break;
        // Looked up after the wait, so a test can still script results while the request is held.
        // Window 7 without an entry yields a frame whose pixel is 7.
        const auto scripted = results.find(identity);
        WindowPreviewCaptureResult result = scripted != results.end()
            ? scripted->second
            : WindowPreviewCaptureResult::available(frameImage(identity.cgWindowID));
        co_await onResult(identity, std::move(result));
    }
    // Also reached after a cancelled loop: it says that the call ended, not that every window was
    // reported.
    request->returned = true;
}

void GatedCapturer::report(VirtualLoop& loop, std::size_t index, const WindowServerWindowIdentity& identity,
                           WindowPreviewCaptureResult result)
{
    // Neither `returned` nor cancellation is checked, which is what allows a late result. An index
    // with no request throws std::out_of_range.
    loop.runTask(requests.at(index)->onResult(identity, std::move(result)));
}

Task<bool> GatedAuthorizer::preflightAccess()
{
    ++preflightCount;
    if (holdingPreflight)
        co_await preflightGate.wait();
    // Read after the wait, so the test can change the answer while the preflight is held.
    co_return allowed;
}

Task<bool> GatedAuthorizer::requestAccess()
{
    ++requestCount;
    if (holdingRequest)
        co_await requestGate.wait();
    // A granted request leaves `allowed` as it was; a test that wants later preflights to agree
    // must set that too.
    co_return grantsRequest;
}

PreviewSchedulerFixture::PreviewSchedulerFixture()
{
    // The scheduler gets its time through this callback, which reads the virtual clock anew at
    // each call. It captures the fixture, so it must not run after the fixture is gone.
    scheduler =
        OverviewPreviewScheduler::create(mainActor, capturer, authorizer, [this] { return loop.clock().now(); });
    statesObservation = scheduler->states.observe([this](const OverviewPreviewStates&) { ++stateNotifications; });
}

void PreviewSchedulerFixture::present(OverviewCategory category)
{
    scheduler->setSelectedCategory(category);
    scheduler->setPresentationActive(true);
    scheduler->reschedule(false, false);
}

std::string PreviewSchedulerFixture::stateOf(const OverviewPreviewCardID& cardID) const
{
    const std::optional<OverviewWindowPreviewState> state = scheduler->previewState(cardID);
    if (!state)
        return "none";
    std::ostringstream text;
    // The last branch takes every case not named before it, so a case added to the state would
    // read as "loading" until it gets its own branch. Failure causes work alike, with "failure" as
    // the rest.
    std::visit(
        [&text](const auto& c) {
            using Case = std::decay_t<decltype(c)>;
            using State = OverviewWindowPreviewState;
            using Cause = WindowPreviewFailureCause;
            if constexpr (std::is_same_v<Case, State::Available>) {
                text << "frame " << c.frame.image.pixel(0, 0) << " @gen " << c.frame.generation;
            } else if constexpr (std::is_same_v<Case, State::Unavailable>) {
                const Cause::Case& cause = c.failure.cause.cases();
                if (const auto* duplicate = std::get_if<Cause::DuplicateRequestedIdentity>(&cause))
                    text << "duplicate ×" << duplicate->occurrences;
                else if (std::holds_alternative<Cause::PermissionDenied>(cause))
                    text << "denied";
                else
                    text << "failure";
            } else if constexpr (std::is_same_v<Case, State::IdentityUnavailable>) {
                text << "identity: " << c.reason.toStdString();
            } else if constexpr (std::is_same_v<Case, State::Idle>) {
                text << "idle";
            } else if constexpr (std::is_same_v<Case, State::PermissionRequired>) {
                text << "permission";
            } else {
                text << "loading";
            }
        },
        state->cases());
    return text.str();
}

WindowServerWindowIdentity windowIdentity(std::uint32_t number)
{
    // Number 7 gives process 47 and window 7, so samples with different numbers differ in process
    // as well as in window.
    return WindowServerWindowIdentity{static_cast<std::int32_t>(40 + number), number, std::nullopt};
}

OverviewPreviewCardID appCard(int number)
{
    return OverviewPreviewCardID::application(windowIDOf(number));
}

OverviewPreviewTarget appTarget(int card, std::optional<std::uint32_t> window)
{
    // Card and window are numbered apart, so appTarget(1, 7) and appTarget(2, 7) are two cards
    // over the same window. Without a window the target carries no identity.
    return OverviewPreviewTarget{appCard(card), OverviewCategory::application,
                                 window ? std::optional(windowIdentity(*window)) : std::nullopt, std::nullopt};
}

OverviewPreviewTarget finderTarget(std::int64_t card, std::optional<std::uint32_t> window)
{
    return OverviewPreviewTarget{OverviewPreviewCardID::finder(card), OverviewCategory::finder,
                                 window ? std::optional(windowIdentity(*window)) : std::nullopt, std::nullopt};
}

platform::ScreenCaptureImage frameImage(std::uint32_t tag)
{
    return platform::ScreenCaptureImage(1, 1, {tag});
}

WindowPreviewCaptureResult deniedResult(const WindowServerWindowIdentity& identity)
{
    return WindowPreviewCaptureResult::unavailable(WindowPreviewFailure{WindowPreviewStage::loadShareableContent,
                                                                        identity,
                                                                        WindowPreviewFailureCause::PermissionDenied{}});
}

} // namespace sorvan::test
