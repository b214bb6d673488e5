#pragma once

#include "foundation/Clock.h"
#include "foundation/Task.h"
#include "platform/ScreenCapture.h"
#include "platform/sim/SimFramePainter.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace sorvan::sim {

class SimDesktop;

// One screenshot the service was asked for.
struct SimCaptureRequest {
    platform::ContentFilter filter;
    platform::StreamConfiguration configuration;

    friend bool operator==(const SimCaptureRequest&, const SimCaptureRequest&) = default;
};

// The simulated screen-capture service over a simulated desktop. It lists the desktop's
// windows and draws a screenshot of one from its bounds, title and application (through the
// painter it is given). While screen recording is not allowed, both capture calls fail with
// the stream error userDeclined, as the service does. Handlers run on the deliveries
// executor, after the scripted delay has passed on the clock; each answer is what the desktop
// showed when the call was made. Calls are counted on the desktop by their system names.
// Thread-safe.
class SimScreenCapture final : public platform::ScreenCapture {
public:
    // deliveries: a serial executor (a strand, or a loop run by one thread). The clock must
    // outlive every delivery still waiting.
    SimScreenCapture(std::shared_ptr<SimDesktop> desktop, Executor deliveries, Clock& clock,
                     std::shared_ptr<const SimFramePainter> painter);

    bool preflightScreenCaptureAccess() override;
    bool requestScreenCaptureAccess() override;
    void getShareableContent(bool excludingDesktopWindows, bool onScreenWindowsOnly,
                             platform::ShareableContentHandler completion) override;
    void captureImage(const platform::ContentFilter& filter, const platform::StreamConfiguration& configuration,
                      platform::CaptureImageHandler completion) override;
    // The display's backing scale; for a window, that of the display it overlaps most (the
    // first display's when it overlaps none).
    double pointPixelScale(const platform::ContentFilter& filter) override;

    // Scripts. The permission calls block the desktop's way (SimDesktop::block) for their
    // delay; the capture calls deliver late by theirs.
    void setAccessAllowed(bool allowed);  // allowed at first
    void delayAccessPreflight(std::chrono::nanoseconds delay);
    // What the user answers when a request prompts (only while not allowed) and how long they
    // take; allowing lets every later call through. At first the user declines at once.
    void answerAccessRequest(bool userAllows, std::chrono::nanoseconds promptTime = {});
    // Every read of the shareable list fails with this error (none: it answers again).
    void failShareableContent(std::optional<platform::ErrorObject> error);
    void delayShareableContent(std::chrono::nanoseconds delay);
    // The list names no owning application for this window.
    void listWithoutOwningApplication(std::uint32_t windowNumber);
    // The list holds exactly these windows instead of the desktop's (none: the desktop's again);
    // its displays stay the desktop's.
    void answerShareableWindows(std::optional<std::vector<platform::ShareableWindow>> windows);
    // Every screenshot of this window fails with this error (none: it is captured again).
    void failCapture(std::uint32_t windowNumber, std::optional<platform::ErrorObject> error);
    void delayCapture(std::chrono::nanoseconds delay);

    // Every screenshot asked for so far, in order.
    std::vector<SimCaptureRequest> captureRequests() const;

private:
    struct Script {
        bool allowed = true;
        std::chrono::nanoseconds preflightDelay{0};
        bool requestAllows = false;
        std::chrono::nanoseconds requestPromptTime{0};
        std::optional<platform::ErrorObject> shareableContentError;
        std::chrono::nanoseconds shareableContentDelay{0};
        std::set<std::uint32_t> withoutOwningApplication;
        std::optional<std::vector<platform::ShareableWindow>> shareableWindows;
        std::map<std::uint32_t, platform::ErrorObject> captureErrors;
        std::chrono::nanoseconds captureDelay{0};
    };

    Script script() const;
    platform::ScreenCaptureReply<platform::ShareableContent> shareableContent(const Script& script,
                                                                             bool excludingDesktopWindows,
                                                                             bool onScreenWindowsOnly) const;
    platform::ScreenCaptureReply<platform::ScreenCaptureImage> displayScreenshot(
        const Script& script, const platform::ContentFilter& filter,
        const platform::StreamConfiguration& configuration) const;
    platform::ScreenCaptureReply<platform::ScreenCaptureImage> screenshot(
        const Script& script, const platform::ContentFilter& filter,
        const platform::StreamConfiguration& configuration) const;
    template <class Value>
    void deliver(std::function<void(platform::ScreenCaptureReply<Value>)> completion,
                 platform::ScreenCaptureReply<Value> reply, std::chrono::nanoseconds delay);

    std::shared_ptr<SimDesktop> desktop_;
    Executor deliveries_;
    Clock& clock_;
    std::shared_ptr<const SimFramePainter> painter_;
    mutable std::mutex mutex_;
    Script script_;
    std::vector<SimCaptureRequest> requests_;
};

} // namespace sorvan::sim
