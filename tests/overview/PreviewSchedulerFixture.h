#pragma once

#include "foundation/Gate.h"
#include "foundation/VirtualLoop.h"
#include "overview/OverviewPreviewScheduler.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace sorvan::test {

// A capturer that records every request. Unless `holding`, it reports each requested window
// at once (the scripted result, else a 2×1 frame); while holding, each request waits at
// `release` first, cancellably, as the real one waits for the screen-capture service.
// `report` hands a result through a request's callback at any moment, as a late report.
class GatedCapturer final : public IncrementalWindowPreviewCapturing {
public:
    struct Request {
        std::vector<WindowServerWindowIdentity> identities;
        WindowPreviewResultHandler onResult;
        bool returned = false;
    };

    Task<void> capturePreviews(std::vector<WindowServerWindowIdentity> identities,
                               WindowPreviewResultHandler onResult) override;

    // Through request `index`'s callback, awaited on the loop.
    void report(VirtualLoop& loop, std::size_t index, const WindowServerWindowIdentity& identity,
                WindowPreviewCaptureResult result);

    bool holding = false;
    Gate release;
    std::unordered_map<WindowServerWindowIdentity, WindowPreviewCaptureResult, Hash> results;
    std::vector<std::shared_ptr<Request>> requests;
};

// A screen-recording authorizer with a set answer; each call can be held at its gate.
class GatedAuthorizer final : public ScreenCapturePermissionAuthorizing {
public:
    Task<bool> preflightAccess() override;
    Task<bool> requestAccess() override;

    bool allowed = true;       // what a preflight finds
    bool grantsRequest = true; // what a request answers
    bool holdingPreflight = false;
    bool holdingRequest = false;
    Gate preflightGate;
    Gate requestGate;
    int preflightCount = 0;
    int requestCount = 0;
};

// One scheduler on a virtual loop (the main actor) over the two fakes; frames are stamped
// with the loop's clock.
class PreviewSchedulerFixture : public ::testing::Test {
protected:
    PreviewSchedulerFixture();

    // Presentation on with the tab selected, then a scheduling pass, as the store does.
    void present(OverviewCategory category);
    // The card's state in one line: "none", "idle", "loading", "permission", "identity: …",
    // "frame 7 @gen 3", "duplicate ×2", "denied", "failure".
    std::string stateOf(const OverviewPreviewCardID& cardID) const;
    // How often `states` notified since the fixture was made.
    int stateNotifications = 0;

    VirtualLoop loop;
    MainExecutor mainActor{loop.executor()};
    std::shared_ptr<GatedCapturer> capturer = std::make_shared<GatedCapturer>();
    std::shared_ptr<GatedAuthorizer> authorizer = std::make_shared<GatedAuthorizer>();
    std::shared_ptr<OverviewPreviewScheduler> scheduler;
    ObservationToken statesObservation;
};

// Samples: window `number` of process 40 + number; application cards by window number.
WindowServerWindowIdentity windowIdentity(std::uint32_t number);
OverviewPreviewCardID appCard(int number);
OverviewPreviewTarget appTarget(int card, std::optional<std::uint32_t> window);
OverviewPreviewTarget finderTarget(std::int64_t card, std::optional<std::uint32_t> window);
// A frame whose one pixel is `tag`, so tests can tell frames apart.
platform::ScreenCaptureImage frameImage(std::uint32_t tag);
WindowPreviewCaptureResult deniedResult(const WindowServerWindowIdentity& identity);

} // namespace sorvan::test
