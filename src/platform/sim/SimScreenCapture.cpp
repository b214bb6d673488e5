/*
 * Simulates screen capture over a simulated desktop: access checks, the list of shareable content,
 * screenshots and the pixel scale. Behaviour is set by a script that mutex_ guards; calls work
 * from a copy of it, so a later change does not reach a reply already made. Listing and capturing
 * build their reply at once from the desktop's state, then hand it to deliver(), which waits on
 * the clock before the completion runs. A delayed reply therefore shows the desktop as it was at
 * the call.
 */
#include "platform/sim/SimScreenCapture.h"

#include "foundation/TaskHandle.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimWindowVisibility.h"

#include <algorithm>
#include <utility>

namespace sorvan::sim {

namespace {

using platform::ErrorObject;
namespace StreamError = platform::ScreenCaptureStreamError;

ErrorObject streamError(long long code, const char* description)
{
    return ErrorObject(StreamError::domain, code, QString::fromUtf8(description));
}

ErrorObject userDeclined()
{
    return streamError(StreamError::userDeclined, "The user declined TCCs for application, window, display capture");
}

// Copies the process, so the result stays usable after the desktop's lock is released; a pointer
// into the state would not.
std::optional<SimProcess> processIn(const SimDesktopState& state, std::int32_t pid)
{
    const SimProcess* found = simProcessWithPID(state.desktop, state.index, pid);
    return found ? std::optional(*found) : std::nullopt;
}

// All parameters are taken by value, so the coroutine owns the completion and the reply while it
// is suspended in the wait.
template <class Value>
Task<void> deliverAfter(Task<void> wait, std::function<void(platform::ScreenCaptureReply<Value>)> completion,
                        platform::ScreenCaptureReply<Value> reply)
{
    co_await std::move(wait);
    completion(std::move(reply));
}

} // namespace

SimScreenCapture::SimScreenCapture(std::shared_ptr<SimDesktop> desktop, Executor deliveries, Clock& clock,
                                   std::shared_ptr<const SimFramePainter> painter)
    : desktop_(std::move(desktop))
    , deliveries_(std::move(deliveries))
    , clock_(clock)
    , painter_(std::move(painter))
{
}

// The script is read twice on purpose of order: the delay before blocking, the permission after
// it. Access granted or withdrawn during the wait thus shows in the result.
bool SimScreenCapture::preflightScreenCaptureAccess()
{
    desktop_->answer(QStringLiteral("CGPreflightScreenCaptureAccess"), [](const SimDesktopState&) { return 0; });
    desktop_->block(script().preflightDelay);
    return script().allowed;
}

bool SimScreenCapture::requestScreenCaptureAccess()
{
    desktop_->answer(QStringLiteral("CGRequestScreenCaptureAccess"), [](const SimDesktopState&) { return 0; });
    // Access that is already allowed returns at once, with no prompt time spent.
    const Script asked = script();
    if (asked.allowed)
        return true;
    // Blocks without holding mutex_, so the script can still be changed while the prompt is up.
    desktop_->block(asked.requestPromptTime);
    // Reads the live script rather than the copy from before the prompt. A grant is stored, so
    // later preflights and captures are allowed too; a refusal leaves the permission as it now
    // stands, which may have been set to true during the prompt.
    std::lock_guard lock(mutex_);
    if (script_.requestAllows)
        script_.allowed = true;
    return script_.allowed;
}

void SimScreenCapture::getShareableContent(bool excludingDesktopWindows, bool onScreenWindowsOnly,
                                           platform::ShareableContentHandler completion)
{
    // One copy supplies both the reply and its delay, so the two belong to the same script.
    const Script asked = script();
    auto reply = shareableContent(asked, excludingDesktopWindows, onScreenWindowsOnly);
    deliver(std::move(completion), std::move(reply), asked.shareableContentDelay);
}

platform::ScreenCaptureReply<platform::ShareableContent> SimScreenCapture::shareableContent(
    const Script& script, bool excludingDesktopWindows, bool onScreenWindowsOnly) const
{
    return desktop_->answer(
        QStringLiteral("SCShareableContent.getShareableContent"),
        [&](const SimDesktopState& state) -> platform::ScreenCaptureReply<platform::ShareableContent> {
            // The order decides which failure is seen: missing access hides a scripted error, and
            // a scripted error hides the content.
            if (!script.allowed)
                return userDeclined();
            if (script.shareableContentError)
                return *script.shareableContentError;
            platform::ShareableContent content;
            for (const SimDisplay& display : state.desktop.displays)
                content.displays.push_back({display.id, display.frame});
            // Scripted windows are returned as given, without applying the two filter flags. The
            // displays still come from the desktop.
            if (script.shareableWindows) {
                content.windows = *script.shareableWindows;
                return content;
            }
            for (const SimWindow& window : state.desktop.windows) {
                // The desktop's own windows sit below every application window.
                if ((excludingDesktopWindows && window.layer < 0) || (onScreenWindowsOnly && !window.onScreen))
                    continue;
                platform::ShareableWindow listed{window.number, window.bounds, std::nullopt, window.layer,
                                                 window.onScreen, std::nullopt};
                // An empty title is reported as no title at all.
                if (!window.title.isEmpty())
                    listed.title = window.title;
                // The owner is left out in two cases: no process has the window's owner PID, or
                // the script lists the window as one without an application.
                const std::optional<SimProcess> owner = processIn(state, window.ownerPID);
                if (owner && !script.withoutOwningApplication.contains(window.number))
                    listed.owningApplication = platform::ShareableApplication{owner->pid, owner->bundleIdentifier,
                                                                              owner->name};
                content.windows.push_back(std::move(listed));
            }
            return content;
        });
}

void SimScreenCapture::captureImage(const platform::ContentFilter& filter,
                                    const platform::StreamConfiguration& configuration,
                                    platform::CaptureImageHandler completion)
{
    Script asked;
    {
        // Recording the request and copying the script under one lock keeps them consistent with
        // each other. Requests are recorded before the outcome is known, so refused and failed
        // captures are in the list as well.
        std::lock_guard lock(mutex_);
        requests_.push_back({filter, configuration});
        asked = script_;
    }
    auto reply = screenshot(asked, filter, configuration);
    deliver(std::move(completion), std::move(reply), asked.captureDelay);
}

platform::ScreenCaptureReply<platform::ScreenCaptureImage> SimScreenCapture::displayScreenshot(
    const Script& script, const platform::ContentFilter& filter,
    const platform::StreamConfiguration& configuration) const
{
    using Shown = std::vector<std::pair<SimWindow, std::optional<SimProcess>>>;
    using Subject = std::optional<std::pair<SimDisplay, Shown>>;
    // A set of window numbers, so that the check made for each desktop window below stays cheap.
    std::set<std::uint32_t> excluded;
    for (const platform::ShareableWindow& window : filter.excludingWindows)
        excluded.insert(window.windowID);
    const Subject subject = desktop_->answer(
        QStringLiteral("SCScreenshotManager.captureImage"), [&](const SimDesktopState& state) -> Subject {
            // The filter must have a display here; screenshot() checks that before it calls this
            // method.
            const auto display = std::ranges::find(state.desktop.displays, filter.display->displayID, &SimDisplay::id);
            if (display == state.desktop.displays.end())
                return std::nullopt;
            const std::set<std::uint64_t> spaces = simCurrentSpaces(state.desktop);
            Shown shown;
            // Keeps the windows in the desktop's own order. A window is left out when the filter
            // excludes it, when it is not shown on the current Spaces, or when its bounds do not
            // meet the display's frame.
            for (const SimWindow& window : state.desktop.windows) {
                const SimProcess* owner = simProcessWithPID(state.desktop, state.index, window.ownerPID);
                if (excluded.contains(window.number) || !simWindowIsShown(window, spaces, owner) ||
                    !window.bounds.intersects(display->frame))
                    continue;
                // Window and owner are copied, since the frame is put together and painted after
                // the desktop's lock is released.
                shown.emplace_back(window, owner ? std::optional(*owner) : std::nullopt);
            }
            return std::pair{*display, std::move(shown)};
        });
    // The desktop has been asked by now, so a refused capture still makes its named call. Missing
    // access is reported ahead of a missing display.
    if (!script.allowed)
        return userDeclined();
    if (!subject)
        return streamError(StreamError::noCaptureSource, "The display to capture is not available");
    const std::optional<SimDisplayCaptureFrame> frame =
        SimDisplayCaptureFrame::of(subject->first, subject->second, configuration);
    if (!frame)
        return streamError(StreamError::invalidParameter, "The stream configuration has an invalid size");
    return painter_->paint(*frame);
}

// A display filter gives that display's scale, or 1.0 when the display is gone. A window filter
// gives the scale of the display it overlaps most, falling back to the first display when it
// touches none, and to 1.0 when there are no displays.
double SimScreenCapture::pointPixelScale(const platform::ContentFilter& filter)
{
    return desktop_->answer(QStringLiteral("SCContentFilter.pointPixelScale"), [&](const SimDesktopState& state) {
        const std::vector<SimDisplay>& displays = state.desktop.displays;
        const SimDisplay* chosen = displays.empty() ? nullptr : &displays.front();
        if (filter.display) {
            const auto display = std::ranges::find(displays, filter.display->displayID, &SimDisplay::id);
            chosen = display == displays.end() ? nullptr : &*display;
        } else {
            double most = 0;
            for (const SimDisplay& display : displays) {
                // Uses the frame stored in the filter, not the window's present bounds. A 100 by
                // 100 window with 30 points of its width on one display and 70 on the next has
                // areas 3000 and 7000, so the second is chosen; on a tie the earlier display
                // stays.
                const auto overlap = display.frame.intersection(filter.desktopIndependentWindow.frame);
                const double area = overlap ? overlap->width() * overlap->height() : 0;
                if (area > most) {
                    most = area;
                    chosen = &display;
                }
            }
        }
        return chosen ? chosen->backingScaleFactor : 1.0;
    });
}

// Chooses between the two kinds of filter. The rest handles a single window, which is captured
// whether or not it is on screen, as no visibility check is made here.
platform::ScreenCaptureReply<platform::ScreenCaptureImage> SimScreenCapture::screenshot(
    const Script& script, const platform::ContentFilter& filter,
    const platform::StreamConfiguration& configuration) const
{
    if (filter.display)
        return displayScreenshot(script, filter, configuration);
    const std::uint32_t number = filter.desktopIndependentWindow.windowID;
    using Subject = std::optional<std::pair<SimWindow, std::optional<SimProcess>>>;
    const Subject subject = desktop_->answer(QStringLiteral("SCScreenshotManager.captureImage"),
                                             [&](const SimDesktopState& state) -> Subject {
                                                 const SimWindow* found =
                                                     simWindowNumbered(state.desktop, state.index, number);
                                                 if (!found)
                                                     return std::nullopt;
                                                 // Copies of the window and its owner leave the lock;
                                                 // pointers into the state could go stale before
                                                 // painting.
                                                 return std::pair{*found, processIn(state, found->ownerPID)};
                                             });
    if (!script.allowed)
        return userDeclined();
    // A scripted error comes before the check for a missing window, so a failure can be scripted
    // for a number the desktop does not have. Display captures do not consult these errors.
    if (const auto error = script.captureErrors.find(number); error != script.captureErrors.end())
        return error->second;
    if (!subject)
        return streamError(StreamError::noCaptureSource, "The window to capture is not available");
    const std::optional<SimCaptureFrame> frame = SimCaptureFrame::of(subject->first, subject->second, configuration);
    if (!frame)
        return streamError(StreamError::invalidParameter, "The stream configuration has an invalid size");
    // Drawn outside the desktop's lock: painting takes a while and needs nothing of it.
    return painter_->paint(*frame);
}

// Common last step of listing and capturing; failures take the same route and the same delay as
// successful replies.
template <class Value>
void SimScreenCapture::deliver(std::function<void(platform::ScreenCaptureReply<Value>)> completion,
                               platform::ScreenCaptureReply<Value> reply, std::chrono::nanoseconds delay)
{
    // The wait holds the clock's state, not this service, so a delivery outlives neither.
    spawn(deliveries_, deliverAfter<Value>(clock_.sleep(delay), std::move(completion), std::move(reply)));
}

// Overrides whatever an earlier access request granted.
void SimScreenCapture::setAccessAllowed(bool allowed)
{
    std::lock_guard lock(mutex_);
    script_.allowed = allowed;
}

void SimScreenCapture::delayAccessPreflight(std::chrono::nanoseconds delay)
{
    std::lock_guard lock(mutex_);
    script_.preflightDelay = delay;
}

// Takes effect only while access is not allowed, because requestScreenCaptureAccess() returns
// early otherwise.
void SimScreenCapture::answerAccessRequest(bool userAllows, std::chrono::nanoseconds promptTime)
{
    std::lock_guard lock(mutex_);
    script_.requestAllows = userAllows;
    script_.requestPromptTime = promptTime;
}

// Passing no error ends the scripted failure.
void SimScreenCapture::failShareableContent(std::optional<platform::ErrorObject> error)
{
    std::lock_guard lock(mutex_);
    script_.shareableContentError = std::move(error);
}

void SimScreenCapture::delayShareableContent(std::chrono::nanoseconds delay)
{
    std::lock_guard lock(mutex_);
    script_.shareableContentDelay = delay;
}

// Windows add up over several calls. This has no effect on a list set by answerShareableWindows().
void SimScreenCapture::listWithoutOwningApplication(std::uint32_t windowNumber)
{
    std::lock_guard lock(mutex_);
    script_.withoutOwningApplication.insert(windowNumber);
}

// Passing nothing goes back to listing the desktop's windows; an empty vector instead lists none.
void SimScreenCapture::answerShareableWindows(std::optional<std::vector<platform::ShareableWindow>> windows)
{
    std::lock_guard lock(mutex_);
    script_.shareableWindows = std::move(windows);
}

// A new error replaces the window's earlier one, and no error lets captures of it through again.
void SimScreenCapture::failCapture(std::uint32_t windowNumber, std::optional<platform::ErrorObject> error)
{
    std::lock_guard lock(mutex_);
    if (error)
        script_.captureErrors.insert_or_assign(windowNumber, std::move(*error));
    else
        script_.captureErrors.erase(windowNumber);
}

// Applies to captures requested from now on; those already waiting keep the delay they copied.
void SimScreenCapture::delayCapture(std::chrono::nanoseconds delay)
{
    std::lock_guard lock(mutex_);
    script_.captureDelay = delay;
}

// Returns a copy in the order of the requests, which later captures do not alter.
std::vector<SimCaptureRequest> SimScreenCapture::captureRequests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

// Takes the lock itself, so code that already holds mutex_ reads script_ directly, as
// captureImage() does.
SimScreenCapture::Script SimScreenCapture::script() const
{
    std::lock_guard lock(mutex_);
    return script_;
}

} // namespace sorvan::sim
