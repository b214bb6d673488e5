#pragma once

#include "foundation/Actor.h"
#include "platform/ScreenCapture.h"
#include "system/finder/IncrementalWindowPreviewCapturing.h"
#include "system/finder/ScreenCaptureWindowIdentityMatcher.h"
#include "system/finder/WindowPreviewCapturing.h"

#include <memory>
#include <variant>
#include <vector>

namespace sorvan {

// Takes one-frame previews of windows through the screen-capture service: per request it
// reads the list of shareable windows once (windows off screen included), finds each
// requested window in it by number and owner, and captures each found window by itself into
// an opaque image of at most 480 × 300 pixels, its proportions kept, without cursor or
// shadow. Identities asked for more than once in a request are reported and not captured.
// Nothing is cached. Logs to the category "WindowPreview".
//
// An actor: requests interleave at their waits (the list, each screenshot, each callback)
// but share nothing; within a request everything is sequential. Owners hold it by
// shared_ptr.
class ScreenCaptureKitWindowPreviewProvider final
    : public Actor
    , public WindowPreviewCapturing
    , public IncrementalWindowPreviewCapturing
    , public std::enable_shared_from_this<ScreenCaptureKitWindowPreviewProvider> {
public:
    // base: the executor the actor's strand serialises on.
    ScreenCaptureKitWindowPreviewProvider(const Executor& base, std::shared_ptr<platform::ScreenCapture> screenCapture);

    // The incremental form over any application's windows.
    Task<void> capturePreviews(std::vector<WindowServerWindowIdentity> identities,
                               WindowPreviewResultHandler onResult) override;
    // The batch form over file-manager windows.
    Task<FinderWindowPreviewResults> capturePreviews(std::vector<FinderWindowPreviewIdentity> identities) override;

    // One frame of one listed window for a file-manager identity. A task already cancelled
    // gets a system failure (cancelled by the user, 3072) without capturing or logging.
    Task<FinderWindowPreviewCaptureResult> captureFinderWindowFrame(platform::ShareableWindow window,
                                                                    FinderWindowPreviewIdentity identity);
    // One frame of one listed window for a window-server identity.
    Task<WindowPreviewCaptureResult> captureWindowFrame(platform::ShareableWindow window,
                                                        WindowServerWindowIdentity identity);

private:
    // The listed windows of one request, and their identities to match against.
    struct ShareableWindows {
        std::vector<platform::ShareableWindow> windows;
        std::vector<ScreenCaptureWindowIdentity> identities;
    };
    using ShareableWindowsRead = std::variant<ShareableWindows, WindowPreviewFailureCause>;

    Task<void> captureIncrementallyOnActor(std::vector<WindowServerWindowIdentity> identities,
                                           WindowPreviewResultHandler onResult);
    Task<FinderWindowPreviewResults> captureBatchOnActor(std::vector<FinderWindowPreviewIdentity> identities);
    Task<FinderWindowPreviewCaptureResult> captureFinderWindowFrameOnActor(platform::ShareableWindow window,
                                                                           FinderWindowPreviewIdentity identity);
    Task<WindowPreviewCaptureResult> captureWindowFrameOnActor(platform::ShareableWindow window,
                                                               WindowServerWindowIdentity identity);

    Task<ShareableWindowsRead> loadShareableWindows();
    // Matches the identity and captures the window found, or gives the match failure.
    template <class Result, class Identity>
    Task<Result> matchAndCapture(const ShareableWindows& listed, const Identity& identity);
    Task<platform::ScreenCaptureReply<platform::ScreenCaptureImage>> screenshot(platform::ShareableWindow window);

    std::shared_ptr<platform::ScreenCapture> screenCapture_;
    ScreenCaptureWindowIdentityMatcher identityMatcher_;
};

} // namespace sorvan
