/*
 * Takes the pictures for a snapshot drag and, after the drop, polls until the windows have
 * arrived. A capture runs in a fixed order: permission, window listing, matching of targets,
 * exclusion list, backgrounds, single windows, then a fresh read of positions, so that pictures
 * are returned only if the windows still agree with their target bounds. The cgID stored with each
 * window picture is how the position check and the settling poll find that window again, so the
 * poll needs the windows a capture returned. A failing step throws and the pictures taken so far
 * are discarded.
 */
#include "session/pipeline/WorkspaceDragSnapshotCapture.h"

#include "foundation/AwaitCompletion.h"
#include "foundation/CheckedConversion.h"
#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "platform/ScreenCapture.h"
#include "platform/WindowList.h"
#include "system/windows/records/WorkspaceControlError.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace sorvan {

namespace {

using platform::ScreenCaptureImage;
using platform::ScreenCaptureReply;

// Inclusive, and applied to each of the four values separately: an x of 101 agrees with 100, while
// 101.5 does not. A frame may be off by 1.0 in all four values and still agree.
constexpr double tolerance = 1.0;
// The timeout message in waitUntilSettledOnActor spells out these 2 seconds as text, so the two
// have to change together.
constexpr double settleLimitSeconds = 2.0;

// Within the tolerance in minimum x, minimum y, width and height; NaN never is.
bool agree(const WorkspaceRect& a, const WorkspaceRect& b)
{
    // A comparison with NaN is false, so testing for <= makes NaN disagree; a negated > would let
    // it pass.
    const auto near = [](double x, double y) { return std::abs(x - y) <= tolerance; };
    return near(a.minX(), b.minX()) && near(a.minY(), b.minY()) && near(a.width(), b.width()) &&
           near(a.height(), b.height());
}

// An absent rectangle is printed too, so that an error can show which side of a comparison was
// missing.
QString optionalRectText(const std::optional<WorkspaceRect>& rect)
{
    return rect ? L10n::argumentText(*rect) : QStringLiteral("nil");
}

// Generic because it is given a vector of candidate numbers in one error and a set of missing ones
// in another.
QString numbersText(const auto& numbers)
{
    return L10n::listText(numbers);
}

QString framesText(const std::map<QUuid, WorkspaceRect>& frames)
{
    return L10n::mapText(frames);
}

// Fixed notation with six decimals and no exponent: 0.0425 s becomes 42.500000.
QString millisecondsText(double seconds)
{
    return QString::number(seconds * 1000, 'f', 6);
}

// The one value the service's handler was given, or its error thrown unchanged.
template <class Value>
Value valueOrThrow(ScreenCaptureReply<Value> reply)
{
    // The error is looked for first, so the std::get below runs only when the reply holds no
    // error.
    if (auto* error = std::get_if<platform::ErrorObject>(&reply))
        throw std::move(*error);
    return std::get<Value>(std::move(reply));
}

// Turns the service's completion-handler call into something a coroutine can await. The parameters
// are taken by value because they then live in the coroutine's own frame across the suspension,
// where a reference to a caller's temporary could dangle.
Task<ScreenCaptureImage> screenshot(std::shared_ptr<platform::ScreenCapture> service, platform::ContentFilter filter,
                                    platform::StreamConfiguration configuration)
{
    std::function<void(platform::CaptureImageHandler)> start =
        [service, filter = std::move(filter), configuration](platform::CaptureImageHandler completion) {
            service->captureImage(filter, configuration, std::move(completion));
        };
    co_return valueOrThrow(co_await awaitCompletion<ScreenCaptureReply<ScreenCaptureImage>>(std::move(start)));
}

// A failure whose detail is a trace for the log (process and window numbers, frames, the drag's
// trace); the status line shows `shown` instead.
WorkspaceControlError captureError(const L10n::Message& operation, WorkspaceApplication application,
                                   std::optional<std::int32_t> windowID, const L10n::Message& detail,
                                   const L10n::Message& shown)
{
    // The messages become finished strings here, when the error is made, so nothing is left to
    // translate when it is shown or logged.
    WorkspaceControlError error(L10n::text(operation), std::move(application), windowID, L10n::text(detail));
    error.shownDetail = L10n::text(shown);
    return error;
}

// Shared by the failures of matching, of the exclusion list, of finding a display and of the final
// position check: their log details differ, but the user can only drag again.
L10n::Message notCapturedWords()
{
    return L10n::Message(QStringLiteral("未能为拖动拍下窗口画面；请再拖动一次。"));
}

// Uses the capture service's own error domain and code, so a size that cannot become pixels
// reaches the caller in the same form as an error from the service itself.
platform::ErrorObject invalidConfiguration()
{
    return platform::ErrorObject(platform::ScreenCaptureStreamError::domain,
                                 platform::ScreenCaptureStreamError::invalidParameter,
                                 QStringLiteral("The stream configuration has an invalid size"));
}

} // namespace

std::shared_ptr<WorkspaceDragSnapshotCapture> WorkspaceDragSnapshotCapture::create(
    const Executor& actors, std::shared_ptr<platform::ScreenCapture> screenCapture,
    std::shared_ptr<platform::WindowList> windowList, std::shared_ptr<Clock> clock, QString bundleIdentifier)
{
    // std::make_shared cannot reach the private constructor, hence the plain new. The object must
    // be owned by a shared_ptr, since capture and waitUntilSettled call shared_from_this.
    return std::shared_ptr<WorkspaceDragSnapshotCapture>(new WorkspaceDragSnapshotCapture(
        actors, std::move(screenCapture), std::move(windowList), std::move(clock), std::move(bundleIdentifier)));
}

WorkspaceDragSnapshotCapture::WorkspaceDragSnapshotCapture(const Executor& actors,
                                                           std::shared_ptr<platform::ScreenCapture> screenCapture,
                                                           std::shared_ptr<platform::WindowList> windowList,
                                                           std::shared_ptr<Clock> clock, QString bundleIdentifier)
    : Actor(actors)
    , screenCapture_(std::move(screenCapture))
    , windowList_(std::move(windowList))
    , clock_(std::move(clock))
    , bundleIdentifier_(std::move(bundleIdentifier))
{
}

Task<WorkspaceDragImages> WorkspaceDragSnapshotCapture::capture(std::vector<WorkspaceCaptureTarget> targets,
                                                                std::vector<WorkspaceCaptureScreen> screens,
                                                                std::set<std::uint32_t> ownWindows, QString trace)
{
    // Holding self keeps the object alive until the work has run, even if the caller lets go of
    // it. The arguments are moved into the lambda because the caller's own variables may be gone
    // by then.
    return onActor([self = shared_from_this(), targets = std::move(targets), screens = std::move(screens),
                    ownWindows = std::move(ownWindows), trace = std::move(trace)]() mutable {
        return self->captureOnActor(std::move(targets), std::move(screens), std::move(ownWindows), std::move(trace));
    });
}

Task<std::map<QUuid, WorkspaceRect>> WorkspaceDragSnapshotCapture::waitUntilSettled(
    std::vector<WorkspaceCapturedWindow> windows, std::map<QUuid, WorkspaceRect> targets, QString trace)
{
    // The lambda is mutable so that its captures can be moved onward; in a const one the std::move
    // calls would copy the pictures' vector and the map.
    return onActor([self = shared_from_this(), windows = std::move(windows), targets = std::move(targets),
                    trace = std::move(trace)]() mutable {
        return self->waitUntilSettledOnActor(std::move(windows), std::move(targets), std::move(trace));
    });
}

std::optional<platform::StreamConfiguration> WorkspaceDragSnapshotCapture::screenshotConfiguration(double width,
                                                                                                   double height,
                                                                                                   double scale)
{
    // NaN needs its own test: std::max(NaN, 1.0) compares with <, gets false and returns its first
    // argument, NaN.
    const double s = std::isnan(scale) ? 1.0 : std::max(scale, 1.0);
    // Rounding up keeps a fractional last pixel: 100.3 points at scale 1 give 101 pixels, and
    // 100.5 at scale 2 give exactly 201.
    const std::optional<int> pixelWidth = checkedIntegral<int>(std::ceil(width * s));
    const std::optional<int> pixelHeight = checkedIntegral<int>(std::ceil(height * s));
    if (!pixelWidth || !pixelHeight)
        return std::nullopt;
    platform::StreamConfiguration configuration;
    // Raised only after the conversion, so a zero or negative size becomes one pixel and is not
    // refused like a size that does not fit an int.
    configuration.width = std::max(*pixelWidth, 1);
    configuration.height = std::max(*pixelHeight, 1);
    // A pointer drawn into the picture would stay frozen there while the real one moves on.
    configuration.showsCursor = false;
    configuration.scalesToFit = true;
    configuration.shouldBeOpaque = true;
    return configuration;
}

Task<WorkspaceDragImages> WorkspaceDragSnapshotCapture::captureOnActor(std::vector<WorkspaceCaptureTarget> targets,
                                                                       std::vector<WorkspaceCaptureScreen> screens,
                                                                       std::set<std::uint32_t> ownWindows,
                                                                       QString trace)
{
    const WorkspaceApplication program{bundleIdentifier_, QStringLiteral("Sorvan")};
    // The detail text says that no screenshot was started, which holds because this test comes
    // before the first request to the service.
    if (!screenCapture_->preflightScreenCaptureAccess()) {
        throw captureError(
            L10n::Message(QStringLiteral("检查录屏权限")), program, std::nullopt,
            L10n::message("CGPreflightScreenCaptureAccess=false；未授权，未发起截图；trace=", trace),
            L10n::Message(QStringLiteral(
                "截图拖动需要屏幕录制权限：请在系统设置 → 隐私与安全性中允许 Sorvan，授权后重新打开应用。")));
    }
    // Started after the permission check, so capture_ms covers the listing, the matching, the
    // screenshots and the final position check.
    const double start = clock_->uptime();
    logNotice(lcWorkspaceSnapshotDrag(), "snapshot-drag capture-start trace=%1 stage=shareable-content", trace);

    std::function<void(platform::ShareableContentHandler)> list = [service = screenCapture_](
                                                                      platform::ShareableContentHandler completion) {
        service->getShareableContent(false, false, std::move(completion));
    };
    // Must stay alive and unchanged to the end of the coroutine: matched holds pointers into
    // content.windows and is still read after later suspensions.
    const platform::ShareableContent content =
        valueOrThrow(co_await awaitCompletion<ScreenCaptureReply<platform::ShareableContent>>(std::move(list)));
    // A drag cancelled while the listing was on its way ends here, before a match can fail and
    // report a misleading error.
    co_await checkCancellation();

    // Each target must be exactly one window of its process on the normal layer, on screen,
    // where Accessibility just saw it, and no other target's.
    std::vector<const platform::ShareableWindow*> matched;
    // Window numbers already given to an earlier target. If two targets of process 500 have the
    // same bounds and the listing has one such window, each finds one candidate, and only this set
    // stops the second from taking the same window.
    std::set<std::uint32_t> claimed;
    for (const WorkspaceCaptureTarget& target : targets) {
        std::vector<const platform::ShareableWindow*> candidates;
        // The target's own windowID is not compared: the log line below prints it as a token
        // beside a separate cg_id. Process, layer, visibility and frame decide, and a window
        // without an owning application is passed over.
        for (const platform::ShareableWindow& window : content.windows) {
            if (window.owningApplication && window.owningApplication->processID == target.id.pid &&
                window.windowLayer == 0 && window.onScreen && agree(window.frame, target.bounds))
                candidates.push_back(&window);
        }
        // The size is tested first, so front() is not called on an empty list.
        if (candidates.size() != 1 || claimed.contains(candidates.front()->windowID)) {
            // The numbers tell the cases apart in the log: none means no window at that place,
            // several an ambiguous match, and a single one a window that an earlier target has
            // claimed.
            std::vector<std::uint32_t> numbers;
            for (const platform::ShareableWindow* candidate : candidates)
                numbers.push_back(candidate->windowID);
            throw captureError(L10n::Message(QStringLiteral("匹配拖动截图")), target.id.application, target.id.windowID,
                               L10n::message("需要唯一的进程和窗口位置匹配；PID=", target.id.pid, "，目标=", target.bounds,
                                             "，候选 CGWindowID=", numbersText(numbers)),
                               notCapturedWords());
        }
        const platform::ShareableWindow& window = *candidates.front();
        claimed.insert(window.windowID);
        // Grows by one for each target in turn, so matched[i] belongs to targets[i]; the window
        // loop below depends on that.
        matched.push_back(&window);
        logNotice(lcWorkspaceSnapshotDrag(), "snapshot-drag match trace=%1 pid=%2 token=%3 cg_id=%4 bounds=%5", trace,
                  target.id.pid, target.id.windowID, window.windowID, L10n::argumentText(window.frame));
    }

    // What the backgrounds leave out: the held windows and the Scene's own panels.
    std::vector<platform::ShareableWindow> excluded;
    // Starts with all the panels and loses those that the listing contains: for panels 7 and 9 and
    // a listing with only 7, 9 is left over.
    std::set<std::uint32_t> missing = ownWindows;
    for (const platform::ShareableWindow& window : content.windows) {
        if (claimed.contains(window.windowID) || ownWindows.contains(window.windowID)) {
            excluded.push_back(window);
            // Does nothing for a held window that is not one of the panels.
            missing.erase(window.windowID);
        }
    }
    // A panel that is not in the listing cannot be put on the exclusion list and could appear in a
    // background, so the capture stops before the first screenshot.
    if (!missing.empty()) {
        throw captureError(L10n::Message(QStringLiteral("准备拖动背景")), program, std::nullopt,
                           L10n::message("屏幕清单缺少场景自身窗口：", numbersText(missing)), notCapturedWords());
    }

    WorkspaceDragImages images;
    for (const WorkspaceCaptureScreen& screen : screens) {
        // Checked before each screenshot, so a cancelled drag ends after the picture in progress
        // and does not work through the remaining displays.
        co_await checkCancellation();
        logNotice(lcWorkspaceSnapshotDrag(), "snapshot-drag capture-stage trace=%1 stage=background display=%2", trace,
                  screen.id);
        // The filter needs the listing's display object, which is looked up by its displayID. A
        // display unplugged since the caller gathered its screens is not found.
        const auto display = std::ranges::find(content.displays, screen.id, &platform::ShareableDisplay::displayID);
        if (display == content.displays.end()) {
            throw captureError(L10n::Message(QStringLiteral("准备拖动背景")), program, std::nullopt,
                               L10n::message("屏幕已断开或不可捕获：displayID=", screen.id), notCapturedWords());
        }
        // Size and scale both come from the caller's screen: 1440 by 900 points at scale 2 give
        // 2880 by 1800 pixels.
        const std::optional<platform::StreamConfiguration> configuration =
            screenshotConfiguration(screen.frame.width(), screen.frame.height(), screen.scale);
        if (!configuration)
            throw invalidConfiguration();
        // The same exclusion list serves each display, so a held window that spans two displays is
        // left out of both pictures.
        ScreenCaptureImage image = co_await screenshot(
            screenCapture_, platform::ContentFilter::displayExcludingWindows(*display, excluded), *configuration);
        images.backgrounds.push_back({screen, std::move(image)});
    }
    for (std::size_t index = 0; index < matched.size(); ++index) {
        co_await checkCancellation();
        const WorkspaceCaptureTarget& target = targets[index];
        const platform::ShareableWindow& window = *matched[index];
        logNotice(lcWorkspaceSnapshotDrag(), "snapshot-drag capture-stage trace=%1 stage=window pid=%2 cg_id=%3", trace,
                  target.id.pid, window.windowID);
        const platform::ContentFilter filter(window);
        // The size is that of the listed frame, which may differ from the target's bounds by the
        // tolerance. The scale is asked of the service for this filter, so the filter has to exist
        // first.
        std::optional<platform::StreamConfiguration> configuration = screenshotConfiguration(
            window.frame.width(), window.frame.height(), screenCapture_->pointPixelScale(filter));
        if (!configuration)
            throw invalidConfiguration();
        // The pixel size comes from the window's frame, which does not count the shadow, so the
        // shadow is kept out of the picture as well.
        configuration->ignoreShadowsSingleWindow = true;
        configuration->ignoreGlobalClipSingleWindow = true;
        ScreenCaptureImage image = co_await screenshot(screenCapture_, filter, *configuration);
        images.windows.push_back({target, window.windowID, std::move(image)});
    }
    // Without targets the window loop does not run, and a cancellation during the last background
    // would go unnoticed.
    if (targets.empty())
        co_await checkCancellation();

    // Compares with the bounds the caller gave, not with the listed frames, so small shifts cannot
    // add up: for a target at x 100, a window listed at 101 is matched, but one found at 102
    // afterwards is refused.
    std::map<QUuid, WorkspaceRect> expected;
    for (const WorkspaceCaptureTarget& target : targets)
        expected.insert_or_assign(target.pane, target.bounds);
    // Has to follow the last screenshot; a check made earlier would miss a move during the
    // remaining ones.
    verifyUnmoved(images.windows, expected);

    logNotice(lcWorkspaceSnapshotDrag(), "snapshot-drag captured trace=%1 windows=%2 displays=%3 capture_ms=%4", trace,
              static_cast<long long>(images.windows.size()), static_cast<long long>(images.backgrounds.size()),
              millisecondsText(clock_->uptime() - start));
    co_return images;
}

// Looks up one window at a time by its cgID and accepts an entry only if the owning process
// matches too. The result has a frame for the pane of each window given, or the first window
// without one throws; no windows give an empty map.
std::map<QUuid, WorkspaceRect> WorkspaceDragSnapshotCapture::readWindowPositions(
    const std::vector<WorkspaceCapturedWindow>& windows) const
{
    std::map<QUuid, WorkspaceRect> frames;
    for (const WorkspaceCapturedWindow& window : windows) {
        // Without a window list the answer counts as empty, which leads to the error below and not
        // to a null dereference.
        const std::optional<platform::Value> list =
            windowList_ ? windowList_->copyWindowInfo(platform::WindowListOption::includingWindow, window.cgID)
                        : std::nullopt;
        std::optional<WorkspaceRect> frame;
        if (const platform::Value::Array* entries = list ? list->array() : nullptr) {
            for (const platform::Value& entry : *entries) {
                const platform::Value* number = entry.find(platform::WindowDescriptionKey::number);
                const std::optional<platform::Number> value = number ? number->number() : std::nullopt;
                // The entry is searched for by number, not taken from the first place. Both sides
                // are compared as 64-bit values, so a large unsigned number does not turn
                // negative.
                if (!value || value->int64Value() != static_cast<std::int64_t>(window.cgID))
                    continue;
                const platform::Value* owner = entry.find(platform::WindowDescriptionKey::ownerPID);
                const std::optional<platform::Number> pid = owner ? owner->number() : std::nullopt;
                const platform::Value* bounds = entry.find(platform::WindowDescriptionKey::bounds);
                if (pid && pid->int64Value() == window.target.id.pid && bounds)
                    frame = platform::rectFromDictionary(*bounds);
                // The number has been found, so the search ends even if the owner or the bounds
                // were wrong; frame then stays empty and the window is reported as gone.
                break;
            }
        }
        if (!frame) {
            throw captureError(L10n::Message(QStringLiteral("读取屏幕窗口位置")), window.target.id.application,
                               window.target.id.windowID,
                               L10n::message("CGWindowID=", window.cgID, "，PID=", window.target.id.pid,
                                             "；窗口已消失、身份不符或 CGWindowListCopyWindowInfo 未返回有效位置"),
                               L10n::Message(QStringLiteral("窗口已关闭或应用已退出；请重新打开窗口后再试")));
        }
        frames.insert_or_assign(window.target.pane, *frame);
    }
    return frames;
}

// Throws for the first window, in the given order, that is away from its expected frame. A window
// that has disappeared is already refused by the read itself.
void WorkspaceDragSnapshotCapture::verifyUnmoved(const std::vector<WorkspaceCapturedWindow>& windows,
                                                 const std::map<QUuid, WorkspaceRect>& expected) const
{
    const std::map<QUuid, WorkspaceRect> observed = readWindowPositions(windows);
    // A missing pane becomes an empty optional, which counts as a mismatch below.
    const auto find = [](const std::map<QUuid, WorkspaceRect>& frames, const QUuid& pane) {
        const auto found = frames.find(pane);
        return found == frames.end() ? std::nullopt : std::optional(found->second);
    };
    for (const WorkspaceCapturedWindow& window : windows) {
        const std::optional<WorkspaceRect> actual = find(observed, window.target.pane);
        const std::optional<WorkspaceRect> target = find(expected, window.target.pane);
        if (actual && target && agree(*actual, *target))
            continue;
        throw captureError(L10n::Message(QStringLiteral("核验拖动截图")), window.target.id.application,
                           window.target.id.windowID,
                           L10n::message("截图期间窗口位置变化；CGWindowID=", window.cgID, "，实际=",
                                         optionalRectText(actual), "，目标=", optionalRectText(target)),
                           notCapturedWords());
    }
}

// Each round tests the limit, then cancellation, then reads and compares. One good read is not
// enough, because a window still in motion may just be passing through its target; the earliest
// success is therefore the second read, one pause after the first.
Task<std::map<QUuid, WorkspaceRect>> WorkspaceDragSnapshotCapture::waitUntilSettledOnActor(
    std::vector<WorkspaceCapturedWindow> windows, std::map<QUuid, WorkspaceRect> targets, QString trace)
{
    const double start = clock_->uptime();
    // Declared outside the loop so that the timeout error can show where the windows were last
    // seen.
    std::map<QUuid, WorkspaceRect> last;
    bool previousSettled = false;
    for (;;) {
        if (clock_->uptime() - start >= settleLimitSeconds) {
            throw captureError(L10n::Message(QStringLiteral("等待窗口实际到位")),
                               {bundleIdentifier_, QStringLiteral("Sorvan")}, std::nullopt,
                               L10n::message("2 秒内未稳定；请求=", framesText(targets), "，WindowServer 实际=",
                                             framesText(last), "；trace=", trace),
                               L10n::Message(QStringLiteral("窗口没有移到请求的位置。")));
        }
        co_await checkCancellation();
        // Throws as soon as a window has closed, so the wait does not run on to the limit for it.
        last = readWindowPositions(windows);
        // With no windows this is true at once, and the wait ends at the second read. A window
        // whose pane has no requested frame keeps it false until the limit.
        const bool settled = std::ranges::all_of(windows, [&](const WorkspaceCapturedWindow& window) {
            const auto observed = last.find(window.target.pane);
            const auto requested = targets.find(window.target.pane);
            return observed != last.end() && requested != targets.end() && agree(observed->second, requested->second);
        });
        if (settled && previousSettled) {
            logNotice(lcWorkspaceSnapshotDrag(), "snapshot-drag presented trace=%1 settle_ms=%2", trace,
                      millisecondsText(clock_->uptime() - start));
            co_return last;
        }
        // A miss starts the count again: the reads good, bad, good, good end at the fourth.
        previousSettled = settled;
        // With pauses of 40 ms, the 2 seconds leave room for at most 50 reads.
        co_await clock_->sleep(settlePause);
    }
}

} // namespace sorvan
