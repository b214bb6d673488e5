/*
 * Captures single-frame previews of windows, either handed over one by one or gathered into a map.
 * Public calls hop onto the actor. There, repeated identities are reported first, then the
 * shareable windows are read once for the whole request, and each remaining identity is matched
 * against that list and captured in turn. Both window families share the matching and the
 * screenshot through templates and overloads chosen by identity type. Capture failures become
 * unavailable results that name the stage reached, and cancellation is checked between steps.
 */
#include "system/finder/ScreenCaptureKitWindowPreviewProvider.h"

#include "foundation/AwaitCompletion.h"
#include "foundation/Log.h"
#include "localisation/L10n.h"

#include <cstddef>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace sorvan {

namespace {

using platform::ErrorObject;
using platform::ScreenCaptureImage;
using platform::ScreenCaptureReply;
using Cause = WindowPreviewFailureCause;
using Match = ScreenCaptureWindowIdentityMatch;
namespace StreamError = platform::ScreenCaptureStreamError;

// Small opaque frames: the cards show previews, not the window's detail.
platform::StreamConfiguration frameConfiguration()
{
    // The window is scaled into the 480 by 300 frame with its proportions kept: one of 1600 by 800
    // is scaled by 0.3 and takes up 480 by 240.
    platform::StreamConfiguration configuration;
    configuration.width = 480;
    configuration.height = 300;
    configuration.scalesToFit = true;
    configuration.preservesAspectRatio = true;
    configuration.showsCursor = false;
    configuration.ignoreShadowsSingleWindow = true;
    configuration.ignoreGlobalClipSingleWindow = true;
    configuration.shouldBeOpaque = true;
    return configuration;
}

// Only the stream domain's userDeclined is a refused permission.
Cause causeOf(const ErrorObject& error)
{
    NSErrorSnapshot snapshot(error);
    // The domain is compared as well as the code, because error codes are unique only within their
    // domain.
    if (error.domain() == StreamError::domain && error.code() == StreamError::userDeclined)
        return Cause::PermissionDenied{std::move(snapshot)};
    return Cause::System{std::move(snapshot)};
}

// The platform's "cancelled by the user" error.
ErrorObject cancelledBeforeFrame()
{
    // Built here because no capture was started that could report an error; the caller still gets
    // the same kind of cause as for a failed capture.
    return ErrorObject(QStringLiteral("NSCocoaErrorDomain"), 3072,
                       L10n::text(L10n::Message(QStringLiteral("预览任务在单帧截图前被取消"))));
}

// The match must not be Matched, or this throws. Owner mismatches and duplicates are passed on as
// they are, while a missing window gets the number of windows searched, which tells an empty list
// from a list without that window.
Cause mismatchCause(const Match& match, std::size_t listedCount)
{
    if (const auto* mismatch = std::get_if<Match::OwnerPIDMismatch>(&match.cases()))
        return *mismatch;
    if (const auto* duplicate = std::get_if<Match::DuplicateIdentity>(&match.cases()))
        return *duplicate;
    if (std::holds_alternative<Match::WindowIDNotFound>(match.cases()))
        return Cause::WindowIDNotFound{static_cast<std::int64_t>(listedCount)};
    throw std::logic_error("a matched window has no mismatch cause");
}

// What tells the two preview families apart.

std::int32_t ownerOf(const WindowServerWindowIdentity& identity)
{
    // These overloads let matchAndCapture read the expected owner from either identity type.
    return identity.processIdentifier;
}

std::int32_t ownerOf(const FinderWindowPreviewIdentity& identity)
{
    return identity.finderPID;
}

// Overload resolution on the identity picks the result type, so the templates below can call
// unavailable() without naming the family.
WindowPreviewCaptureResult unavailable(WindowPreviewStage stage, const WindowServerWindowIdentity& identity, Cause cause)
{
    return WindowPreviewCaptureResult::unavailable(WindowPreviewFailure{stage, identity, std::move(cause)});
}

FinderWindowPreviewCaptureResult unavailable(WindowPreviewStage stage, const FinderWindowPreviewIdentity& identity,
                                             Cause cause)
{
    return FinderWindowPreviewCaptureResult::unavailable(FinderWindowPreviewFailure{stage, identity, std::move(cause)});
}

void logCaptured(const FinderWindowPreviewIdentity& identity, const ScreenCaptureImage& image)
{
    logInfo(lcWindowPreview(),
            "Single-frame preview captured sourceWindowID=%1 cgWindowID=%2 finderPID=%3 pixels=%4x%5",
            identity.sourceWindowID, identity.cgWindowID, identity.finderPID, image.width(), image.height());
}

void logCaptured(const WindowServerWindowIdentity& identity, const ScreenCaptureImage& image)
{
    logInfo(lcWindowPreview(), "Single-frame preview captured cgWindowID=%1 ownerPID=%2 pixels=%3x%4",
            identity.cgWindowID, identity.processIdentifier, image.width(), image.height());
}

void logFailed(const FinderWindowPreviewIdentity& identity, const ErrorObject& error)
{
    logError(lcWindowPreview(),
             "Single-frame preview failed sourceWindowID=%1 cgWindowID=%2 finderPID=%3 domain=%4 code=%5 description=%6",
             identity.sourceWindowID, identity.cgWindowID, identity.finderPID, error.domain(), error.code(),
             error.description());
}

void logFailed(const WindowServerWindowIdentity& identity, const ErrorObject& error)
{
    logError(lcWindowPreview(), "Single-frame preview failed cgWindowID=%1 ownerPID=%2 domain=%3 code=%4 description=%5",
             identity.cgWindowID, identity.processIdentifier, error.domain(), error.code(), error.description());
}

// Result cannot be deduced from the arguments and must belong to the same family as the identity,
// since unavailable() returns that family's type.
template <class Result, class Identity>
Result frameResult(const Identity& identity, ScreenCaptureReply<ScreenCaptureImage> reply)
{
    if (auto* image = std::get_if<ScreenCaptureImage>(&reply)) {
        // Logged before the move, because the log line reads the image's width and height.
        logCaptured(identity, *image);
        return Result::available(std::move(*image));
    }
    const ErrorObject& error = std::get<ErrorObject>(reply);
    logFailed(identity, error);
    return unavailable(WindowPreviewStage::captureSingleFrame, identity, causeOf(error));
}

// The identities of a request: those asked for more than once with their counts, in the order
// of their first occurrence, and those asked for once, in request order.
template <class Identity>
struct RequestedIdentities {
    std::vector<std::pair<Identity, std::int64_t>> repeated;
    std::vector<Identity> single;
};

template <class Identity>
RequestedIdentities<Identity> requestedIdentities(const std::vector<Identity>& identities)
{
    // Counting needs a pass of its own: whether an identity is single is known only once the whole
    // request has been seen. The second pass walks the request and not the map, whose order is
    // unspecified. Requests for windows 5, 8, 5, 9 give repeated (5, 2) and single 8, 9.
    std::unordered_map<Identity, std::int64_t, Hash> counts;
    for (const Identity& identity : identities)
        ++counts[identity];
    RequestedIdentities<Identity> requested;
    std::unordered_set<Identity, Hash> reported;
    for (const Identity& identity : identities) {
        const std::int64_t count = counts[identity];
        if (count == 1)
            requested.single.push_back(identity);
        else if (reported.insert(identity).second)
            requested.repeated.emplace_back(identity, count);
    }
    return requested;
}

} // namespace

ScreenCaptureKitWindowPreviewProvider::ScreenCaptureKitWindowPreviewProvider(
    const Executor& base, std::shared_ptr<platform::ScreenCapture> screenCapture)
    : Actor(base)
    , screenCapture_(std::move(screenCapture))
{
}

Task<void> ScreenCaptureKitWindowPreviewProvider::capturePreviews(std::vector<WindowServerWindowIdentity> identities,
                                                                  WindowPreviewResultHandler onResult)
{
    // The captured self keeps the provider alive for as long as the lambda is held;
    // shared_from_this() requires that a shared_ptr already owns the provider. The member
    // coroutine takes its arguments by value, so its frame has its own copies and does not refer
    // to the captures.
    return onActor([self = shared_from_this(), identities = std::move(identities), onResult = std::move(onResult)] {
        return self->captureIncrementallyOnActor(identities, onResult);
    });
}

Task<FinderWindowPreviewResults> ScreenCaptureKitWindowPreviewProvider::capturePreviews(
    std::vector<FinderWindowPreviewIdentity> identities)
{
    return onActor([self = shared_from_this(), identities = std::move(identities)] {
        return self->captureBatchOnActor(identities);
    });
}

Task<FinderWindowPreviewCaptureResult> ScreenCaptureKitWindowPreviewProvider::captureFinderWindowFrame(
    platform::ShareableWindow window, FinderWindowPreviewIdentity identity)
{
    // Entry for callers outside the actor. Code already on the actor, such as matchAndCapture,
    // awaits the OnActor method directly and needs no second hop.
    return onActor([self = shared_from_this(), window = std::move(window), identity] {
        return self->captureFinderWindowFrameOnActor(window, identity);
    });
}

Task<WindowPreviewCaptureResult> ScreenCaptureKitWindowPreviewProvider::captureWindowFrame(
    platform::ShareableWindow window, WindowServerWindowIdentity identity)
{
    return onActor([self = shared_from_this(), window = std::move(window), identity = std::move(identity)] {
        return self->captureWindowFrameOnActor(window, identity);
    });
}

// Each onResult call is awaited before the next step, which is what keeps the calls from
// overlapping. An exception from it is not caught here and ends the request.
Task<void> ScreenCaptureKitWindowPreviewProvider::captureIncrementallyOnActor(
    std::vector<WindowServerWindowIdentity> identities, WindowPreviewResultHandler onResult)
{
    if (identities.empty())
        co_return;
    const RequestedIdentities<WindowServerWindowIdentity> requested = requestedIdentities(identities);
    // Repeats are reported before anything is read, whether the task is cancelled or not.
    for (const auto& repeat : requested.repeated) {
        WindowPreviewCaptureResult result = unavailable(WindowPreviewStage::matchWindowIdentity, repeat.first,
                                                        Cause::DuplicateRequestedIdentity{repeat.second});
        co_await onResult(repeat.first, std::move(result));
    }
    // When every identity was repeated, the window list is not needed and is not read.
    if (requested.single.empty())
        co_return;
    const bool cancelledBeforeReading = co_await isCancelled();
    if (cancelledBeforeReading)
        co_return;

    const ShareableWindowsRead read = co_await loadShareableWindows();
    // One read serves the whole request, so its failure applies to each single identity and the
    // cause is copied for each. Cancellation is still checked before each report, because the
    // handler may have run for some time.
    if (const auto* cause = std::get_if<WindowPreviewFailureCause>(&read)) {
        for (const WindowServerWindowIdentity& identity : requested.single) {
            const bool cancelled = co_await isCancelled();
            if (cancelled)
                co_return;
            WindowPreviewCaptureResult result = unavailable(WindowPreviewStage::loadShareableContent, identity, *cause);
            co_await onResult(identity, std::move(result));
        }
        co_return;
    }
    const ShareableWindows& listed = std::get<ShareableWindows>(read);
    for (const WindowServerWindowIdentity& identity : requested.single) {
        const bool cancelledBeforeCapture = co_await isCancelled();
        if (cancelledBeforeCapture)
            co_return;
        // Windows are captured one after another, so a result is handed over before the next
        // capture begins.
        WindowPreviewCaptureResult result = co_await matchAndCapture<WindowPreviewCaptureResult>(listed, identity);
        // A frame that arrives after the request was cancelled is dropped.
        const bool cancelledDuringCapture = co_await isCancelled();
        if (cancelledDuringCapture)
            co_return;
        co_await onResult(identity, std::move(result));
    }
}

// Unlike the incremental form, this one returns what it has when cancelled: identities not yet
// reached have no entry in the map, and a caller must not expect one for each request.
Task<FinderWindowPreviewResults> ScreenCaptureKitWindowPreviewProvider::captureBatchOnActor(
    std::vector<FinderWindowPreviewIdentity> identities)
{
    FinderWindowPreviewResults results;
    if (identities.empty())
        co_return results;
    const RequestedIdentities<FinderWindowPreviewIdentity> requested = requestedIdentities(identities);
    // Repeated identities get their entry before the list is read, so these entries are present
    // even if the request is cancelled later.
    for (const auto& repeat : requested.repeated)
        results.insert_or_assign(repeat.first, unavailable(WindowPreviewStage::matchWindowIdentity, repeat.first,
                                                           Cause::DuplicateRequestedIdentity{repeat.second}));
    if (requested.single.empty())
        co_return results;

    const ShareableWindowsRead read = co_await loadShareableWindows();
    if (const auto* cause = std::get_if<WindowPreviewFailureCause>(&read)) {
        // After a failed read each single identity gets an entry, with no cancellation check in
        // between, since no capture is left to skip.
        for (const FinderWindowPreviewIdentity& identity : requested.single)
            results.insert_or_assign(identity, unavailable(WindowPreviewStage::loadShareableContent, identity, *cause));
        co_return results;
    }
    const ShareableWindows& listed = std::get<ShareableWindows>(read);
    for (const FinderWindowPreviewIdentity& identity : requested.single) {
        const bool cancelled = co_await isCancelled();
        if (cancelled)
            co_return results;
        FinderWindowPreviewCaptureResult result =
            co_await matchAndCapture<FinderWindowPreviewCaptureResult>(listed, identity);
        // No second check follows the capture: a frame that arrives after cancellation is kept
        // here, whereas the incremental form drops it.
        results.insert_or_assign(identity, std::move(result));
    }
    co_return results;
}

Task<FinderWindowPreviewCaptureResult> ScreenCaptureKitWindowPreviewProvider::captureFinderWindowFrameOnActor(
    platform::ShareableWindow window, FinderWindowPreviewIdentity identity)
{
    // Covers a cancellation that comes after the batch loop's own check as well as direct calls.
    // The result is an unavailable one with the cancellation error, not an exception.
    const bool cancelled = co_await isCancelled();
    if (cancelled)
        co_return unavailable(WindowPreviewStage::captureSingleFrame, identity,
                              Cause::System{NSErrorSnapshot(cancelledBeforeFrame())});
    ScreenCaptureReply<ScreenCaptureImage> reply = co_await screenshot(std::move(window));
    co_return frameResult<FinderWindowPreviewCaptureResult>(identity, std::move(reply));
}

Task<WindowPreviewCaptureResult> ScreenCaptureKitWindowPreviewProvider::captureWindowFrameOnActor(
    platform::ShareableWindow window, WindowServerWindowIdentity identity)
{
    // There is no cancellation check at this point. The incremental request checks before and
    // after the call, while a direct call through captureWindowFrame starts the screenshot even if
    // its task is cancelled.
    ScreenCaptureReply<ScreenCaptureImage> reply = co_await screenshot(std::move(window));
    co_return frameResult<WindowPreviewCaptureResult>(identity, std::move(reply));
}

Task<ScreenCaptureKitWindowPreviewProvider::ShareableWindowsRead>
ScreenCaptureKitWindowPreviewProvider::loadShareableWindows()
{
    // Windows off screen (minimised, hidden, on another Space) are listed too.
    std::function<void(platform::ShareableContentHandler)> start = [capture = screenCapture_](
                                                                      platform::ShareableContentHandler completion) {
        capture->getShareableContent(true, false, std::move(completion));
    };
    // awaitCompletion turns the callback into something to await. The reply holds either the
    // content or an error, so a failed read arrives as a value and is sorted out below.
    auto reading = awaitCompletion<ScreenCaptureReply<platform::ShareableContent>>(std::move(start));
    ScreenCaptureReply<platform::ShareableContent> reply = co_await std::move(reading);
    if (const auto* error = std::get_if<ErrorObject>(&reply)) {
        logError(lcWindowPreview(), "SCShareableContent failed domain=%1 code=%2 description=%3", error->domain(),
                 error->code(), error->description());
        co_return ShareableWindowsRead(std::in_place_type<WindowPreviewFailureCause>, causeOf(*error));
    }
    ShareableWindows listed;
    listed.windows = std::move(std::get<platform::ShareableContent>(reply).windows);
    // identities runs parallel to windows: entry i describes window i. matchAndCapture relies on
    // this to get from a matched index back to the window, so no window may be skipped or
    // reordered here. A window without an owning application is kept with an absent owner.
    for (const platform::ShareableWindow& window : listed.windows) {
        std::optional<std::int32_t> owner;
        if (window.owningApplication)
            owner = window.owningApplication->processID;
        listed.identities.push_back(ScreenCaptureWindowIdentity{window.windowID, owner});
    }
    co_return ShareableWindowsRead(std::in_place_type<ShareableWindows>, std::move(listed));
}

template <class Result, class Identity>
Task<Result> ScreenCaptureKitWindowPreviewProvider::matchAndCapture(const ShareableWindows& listed,
                                                                    const Identity& identity)
{
    // The window number is matched together with the expected owner, so a number that now belongs
    // to another process is reported as a mismatch and not captured.
    const Match match = identityMatcher_.match(identity.cgWindowID, ownerOf(identity), listed.identities);
    if (const auto* matched = std::get_if<Match::Matched>(&match.cases())) {
        // The index refers to identities and is valid for windows because both have the same order
        // and length; at() would throw if that ever ceased to hold. The window is copied, as the
        // list still serves the identities that follow.
        platform::ShareableWindow window = listed.windows.at(static_cast<std::size_t>(matched->index));
        // The choice must be made at compile time, because the two capture methods return
        // different result types and only one of them fits Result.
        if constexpr (std::is_same_v<Identity, FinderWindowPreviewIdentity>)
            co_return co_await captureFinderWindowFrameOnActor(std::move(window), identity);
        else
            co_return co_await captureWindowFrameOnActor(std::move(window), identity);
    }
    // No screenshot was tried, so the failure names the matching stage and not the capture.
    co_return unavailable(WindowPreviewStage::matchWindowIdentity, identity,
                          mismatchCause(match, listed.identities.size()));
}

Task<ScreenCaptureReply<ScreenCaptureImage>> ScreenCaptureKitWindowPreviewProvider::screenshot(
    platform::ShareableWindow window)
{
    // The filter and the capture object are owned by the lambda, so starting the capture depends
    // neither on this method's parameter, which has been moved from, nor on the provider.
    std::function<void(platform::CaptureImageHandler)> start =
        [capture = screenCapture_, filter = platform::ContentFilter{std::move(window)}](
            platform::CaptureImageHandler completion) {
            capture->captureImage(filter, frameConfiguration(), std::move(completion));
        };
    // An error comes back inside the reply; frameResult later logs it and turns it into an
    // unavailable result.
    auto capturing = awaitCompletion<ScreenCaptureReply<ScreenCaptureImage>>(std::move(start));
    co_return co_await std::move(capturing);
}

} // namespace sorvan
