#pragma once

#include "foundation/Geometry.h"
#include "platform/ErrorObject.h"
#include "platform/ScreenCaptureImage.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace sorvan::platform {

// The screen-capture service's stream errors: its domain and the codes Sorvan meets.
namespace ScreenCaptureStreamError {
inline const QString domain = QStringLiteral("com.apple.ScreenCaptureKit.SCStreamErrorDomain");
// Screen recording is not allowed for this application.
inline constexpr long long userDeclined = -3801;
// A configuration value the service cannot honour.
inline constexpr long long invalidParameter = -3812;
// The window to capture is gone.
inline constexpr long long noCaptureSource = -3815;
} // namespace ScreenCaptureStreamError

// The application that owns a listed window.
struct ShareableApplication {
    std::int32_t processID = 0;
    QString bundleIdentifier;
    QString applicationName;

    friend bool operator==(const ShareableApplication&, const ShareableApplication&) = default;
};

// One window of the service's shareable list. The service names no owning application for
// some windows (absent, which is not process 0).
struct ShareableWindow {
    std::uint32_t windowID = 0;
    WorkspaceRect frame;  // global top-left space, in points
    std::optional<QString> title;
    std::int32_t windowLayer = 0;
    bool onScreen = true;
    std::optional<ShareableApplication> owningApplication;

    friend bool operator==(const ShareableWindow&, const ShareableWindow&) = default;
};

// One display of the service's shareable list.
struct ShareableDisplay {
    std::uint32_t displayID = 0;
    WorkspaceRect frame;  // global top-left space, in points

    friend bool operator==(const ShareableDisplay&, const ShareableDisplay&) = default;
};

// The service's list of what may be captured: its windows, front to back, and its displays.
struct ShareableContent {
    std::vector<ShareableWindow> windows;
    std::vector<ShareableDisplay> displays;

    friend bool operator==(const ShareableContent&, const ShareableContent&) = default;
};

// What one capture shows: one listed window by itself, wherever it is on the desktop; or a
// whole display as it looks without some of its windows.
struct ContentFilter {
    explicit ContentFilter(ShareableWindow window) : desktopIndependentWindow(std::move(window)) {}
    static ContentFilter displayExcludingWindows(ShareableDisplay display, std::vector<ShareableWindow> excluded)
    {
        ContentFilter filter{ShareableWindow{}};
        filter.display = std::move(display);
        filter.excludingWindows = std::move(excluded);
        return filter;
    }

    // Unused by a display filter.
    ShareableWindow desktopIndependentWindow;
    std::optional<ShareableDisplay> display;
    std::vector<ShareableWindow> excludingWindows;

    friend bool operator==(const ContentFilter&, const ContentFilter&) = default;
};

// How one capture is taken. The defaults are the service's own; a size of 0 is the size of
// what is captured.
struct StreamConfiguration {
    int width = 0;  // pixels
    int height = 0;
    bool scalesToFit = false;
    bool preservesAspectRatio = true;
    bool showsCursor = true;
    bool ignoreShadowsSingleWindow = false;
    bool ignoreGlobalClipSingleWindow = false;
    bool shouldBeOpaque = false;

    friend bool operator==(const StreamConfiguration&, const StreamConfiguration&) = default;
};

// What a completion handler of the service is given: the value or the error.
template <class Value>
using ScreenCaptureReply = std::variant<Value, ErrorObject>;

using ShareableContentHandler = std::function<void(ScreenCaptureReply<ShareableContent>)>;
using CaptureImageHandler = std::function<void(ScreenCaptureReply<ScreenCaptureImage>)>;

// The screen-capture service and its permission. The permission calls answer synchronously
// and may block (the request waits while the system asks the user), so callers keep them off
// the main thread. The capture calls return at once and call their handler exactly once,
// later, on any thread.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;

    // Whether this application may record the screen now; asks nobody.
    virtual bool preflightScreenCaptureAccess() = 0;
    // Asks the system to let this application record the screen (it may prompt the user) and
    // tells whether access is granted.
    virtual bool requestScreenCaptureAccess() = 0;

    // The shareable windows, front to back. excludingDesktopWindows leaves out the desktop's
    // own windows; onScreenWindowsOnly leaves out windows that are minimised, hidden or on
    // another Space.
    virtual void getShareableContent(bool excludingDesktopWindows, bool onScreenWindowsOnly,
                                     ShareableContentHandler completion) = 0;
    // One screenshot of what the filter shows, taken as the configuration says.
    virtual void captureImage(const ContentFilter& filter, const StreamConfiguration& configuration,
                              CaptureImageHandler completion) = 0;
    // Pixels per point of what the filter shows: the backing scale of its display (for a
    // window, of the display it lies on most). 1 for a service that knows no scale.
    virtual double pointPixelScale([[maybe_unused]] const ContentFilter& filter) { return 1.0; }
};

} // namespace sorvan::platform
