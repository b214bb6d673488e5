#pragma once

#include "foundation/Hash.h"
#include "foundation/MainExecutor.h"
#include "foundation/Observable.h"
#include "foundation/Task.h"
#include "foundation/TaskHandle.h"
#include "model/OverviewCategory.h"
#include "model/WindowServerWindowIdentity.h"
#include "overview/OverviewPreviewCardID.h"
#include "overview/OverviewPreviewScheduling.h"
#include "overview/OverviewPreviewTarget.h"
#include "overview/OverviewWindowPreviewState.h"
#include "system/finder/IncrementalWindowPreviewCapturing.h"
#include "system/finder/ScreenCapturePermissionAuthorizing.h"
#include "system/finder/ScreenCapturePermissionState.h"
#include "system/finder/WindowPreviewCaptureResult.h"

#include <QDateTime>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace sorvan {

using OverviewPreviewStates = std::unordered_map<OverviewPreviewCardID, OverviewWindowPreviewState, Hash>;

// Keeps one preview state per card of the drawer's selected tab, captures one-frame previews
// of their windows and runs the screen-recording permission flow that previews need. Never
// on a timer: a card is captured again only when a scheduling pass starts a capture pass.
//
// Main actor only (other threads get std::logic_error). A capture pass is one main-actor
// task that holds the scheduler weakly, as does the capturer's result callback: releasing
// the scheduler does not cancel a pass, which then ends without effect. Each pass carries
// the generation it started under; every cancellation and every new pass advances it, so
// late results of an older pass are dropped. Owned by shared_ptr.
class OverviewPreviewScheduler final : public OverviewPreviewScheduling,
                                       public std::enable_shared_from_this<OverviewPreviewScheduler> {
public:
    using TargetsByCategory = std::map<OverviewCategory, std::vector<OverviewPreviewTarget>>;
    using IdentityByCard = std::unordered_map<OverviewPreviewCardID, WindowServerWindowIdentity, Hash>;

    // now stamps the frames. Throws std::invalid_argument when a service is missing,
    // std::logic_error off the main actor.
    static std::shared_ptr<OverviewPreviewScheduler> create(
        MainExecutor mainActor, std::shared_ptr<IncrementalWindowPreviewCapturing> capturer,
        std::shared_ptr<ScreenCapturePermissionAuthorizing> authorizer, std::function<QDateTime()> now);

    OverviewPreviewScheduler(const OverviewPreviewScheduler&) = delete;
    OverviewPreviewScheduler& operator=(const OverviewPreviewScheduler&) = delete;

    // Notifies only when the state changes.
    Observable<ScreenCapturePermissionState> screenCapturePermissionState{ScreenCapturePermissionState::unknown};
    // Every write notifies, the same value written again included.
    Observable<OverviewPreviewStates> states;

    bool isPresentationActive() const override;
    void setPresentationActive(bool active) override;
    std::optional<OverviewCategory> selectedCategory() const override;
    void setSelectedCategory(std::optional<OverviewCategory> category) override;

    // Cancels the capture under way (emptying the states unless preservingStates), then, while
    // presenting a file-manager or application tab, marks the tab's cards and starts one
    // capture pass over its windows that exactly one card claims. permissionVerified: the
    // caller has just seen screen recording allowed, so the pass asks nobody first.
    void reschedule(bool preservingStates, bool permissionVerified) override;
    void cancelCapture(bool clearingStates) override;
    // Replaces the targets and reschedules, keeping the states of cards whose window did not
    // change. A card named again later in the list is ignored after its first target.
    void updateTargets(std::vector<OverviewPreviewTarget> targets, bool force) override;
    std::optional<OverviewWindowPreviewState> previewState(const OverviewPreviewCardID& cardID) const override;

    // The prompt's grant button: asks the system (it may prompt the user). Does nothing while
    // not presenting or while a request is pending.
    Task<void> requestScreenCapturePermission();
    // The prompt's re-check: reads the permission again without asking.
    Task<void> refreshScreenCapturePermission();

    // Bookkeeping, for tests and diagnostics.
    const TargetsByCategory& targetsByCategory() const { return targetsByCategory_; }
    const IdentityByCard& activeIdentityByCard() const { return activeIdentityByCard_; }
    std::uint64_t generation() const { return generation_; }
    bool didAttemptPermissionRequest() const { return didAttemptPermissionRequest_; }
    // The latest capture pass, kept after it ended until the next cancellation; none before.
    const TaskHandle<void>& captureTask() const { return captureTask_; }

private:
    using CardsByIdentity = std::unordered_map<WindowServerWindowIdentity, std::vector<OverviewPreviewCardID>, Hash>;

    // What one capture pass works with; it outlives the scheduling pass that made it.
    struct CapturePass {
        bool permissionVerified = false;
        std::uint64_t generation = 0;
        std::vector<WindowServerWindowIdentity> captureList;
        std::shared_ptr<const CardsByIdentity> cardsByIdentity;
        std::shared_ptr<IncrementalWindowPreviewCapturing> capturer;
        std::shared_ptr<ScreenCapturePermissionAuthorizing> authorizer;
        MainExecutor mainActor;
    };

    OverviewPreviewScheduler(MainExecutor mainActor, std::shared_ptr<IncrementalWindowPreviewCapturing> capturer,
                             std::shared_ptr<ScreenCapturePermissionAuthorizing> authorizer,
                             std::function<QDateTime()> now);

    void requireMainActor(const char* operation) const;
    void markPermissionRequired();
    void applyCaptureResult(const WindowPreviewCaptureResult& result, const WindowServerWindowIdentity& identity,
                            const CardsByIdentity& cardsByIdentity, std::uint64_t generation);
    // Presenting, and no newer pass or cancellation since the pass began.
    bool isCurrentPass(std::uint64_t generation) const;
    // The state a refused permission leaves: the settings once the user was asked.
    ScreenCapturePermissionState refusedPermissionState() const;
    void setState(const OverviewPreviewCardID& cardID, OverviewWindowPreviewState state);
    // The targets of a tab, none when it has no entry.
    std::vector<OverviewPreviewTarget> targetsOf(OverviewCategory category) const;

    // Static, so the pass and its callback hold the scheduler weakly.
    static Task<void> runCapturePass(std::weak_ptr<OverviewPreviewScheduler> weak, CapturePass pass);
    static Task<void> capture(std::weak_ptr<OverviewPreviewScheduler> weak, CapturePass pass);
    static Task<void> deliverResult(std::weak_ptr<OverviewPreviewScheduler> weak, MainExecutor mainActor,
                                    std::shared_ptr<const CardsByIdentity> cardsByIdentity, std::uint64_t generation,
                                    WindowServerWindowIdentity identity, WindowPreviewCaptureResult result);

    MainExecutor mainActor_;
    std::shared_ptr<IncrementalWindowPreviewCapturing> capturer_;
    std::shared_ptr<ScreenCapturePermissionAuthorizing> authorizer_;
    std::function<QDateTime()> now_;
    TargetsByCategory targetsByCategory_;
    IdentityByCard activeIdentityByCard_;
    bool isPresentationActive_ = false;
    std::optional<OverviewCategory> selectedCategory_;
    // Dropping the handle neither cancels nor stops the pass.
    TaskHandle<void> captureTask_;
    // Wraps.
    std::uint64_t generation_ = 0;
    // Also set by a re-check that found no permission; never reset.
    bool didAttemptPermissionRequest_ = false;
};

} // namespace sorvan
