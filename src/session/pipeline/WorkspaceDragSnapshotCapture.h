#pragma once

#include "foundation/Actor.h"
#include "foundation/Clock.h"
#include "foundation/Geometry.h"
#include "foundation/Task.h"
#include "session/pipeline/WorkspaceDragImages.h"

#include <QString>
#include <QUuid>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace sorvan::platform {
class ScreenCapture;
class WindowList;
struct StreamConfiguration;
} // namespace sorvan::platform

namespace sorvan {

// Takes the pictures of a whole-Scene snapshot drag: each held window matched in the capture
// service's listing and photographed by itself, and each display without those windows and
// the Scene's own panels; checks that no window moved meanwhile; and, after the drop, waits
// until the window server reports every moved window where it was asked to be. An actor
// without state of its own; its waits run on the injected clock. Errors are
// WorkspaceControlError, the service's errors passed on unchanged, or CancellationError.
class WorkspaceDragSnapshotCapture : public Actor, public std::enable_shared_from_this<WorkspaceDragSnapshotCapture> {
public:
    // bundleIdentifier: the program's own, for errors that concern no window.
    static std::shared_ptr<WorkspaceDragSnapshotCapture> create(const Executor& actors,
                                                                std::shared_ptr<platform::ScreenCapture> screenCapture,
                                                                std::shared_ptr<platform::WindowList> windowList,
                                                                std::shared_ptr<Clock> clock,
                                                                QString bundleIdentifier);

    // Screen Recording is checked first and never asked for. Screenshots are taken one at a
    // time, backgrounds first. `ownWindows`: the window-server numbers of the Scene panel and
    // its backdrop.
    Task<WorkspaceDragImages> capture(std::vector<WorkspaceCaptureTarget> targets,
                                      std::vector<WorkspaceCaptureScreen> screens, std::set<std::uint32_t> ownWindows,
                                      QString trace);
    // The pause between two reads of waitUntilSettled.
    static constexpr std::chrono::milliseconds settlePause{40};

    // Polls every settlePause until two reads in a row find every window at its pane's
    // requested frame (within 1 pt), at most 2.0 s; returns the frames last read, by pane.
    Task<std::map<QUuid, WorkspaceRect>> waitUntilSettled(std::vector<WorkspaceCapturedWindow> windows,
                                                          std::map<QUuid, WorkspaceRect> targets, QString trace);

    // The one-frame configuration for a picture of the given points: pixels at the scale (at
    // least 1, NaN counting as 1), rounded up, at least 1; none when a size is not finite or
    // beyond an int.
    static std::optional<platform::StreamConfiguration> screenshotConfiguration(double width, double height,
                                                                                double scale);

private:
    WorkspaceDragSnapshotCapture(const Executor& actors, std::shared_ptr<platform::ScreenCapture> screenCapture,
                                 std::shared_ptr<platform::WindowList> windowList, std::shared_ptr<Clock> clock,
                                 QString bundleIdentifier);

    Task<WorkspaceDragImages> captureOnActor(std::vector<WorkspaceCaptureTarget> targets,
                                             std::vector<WorkspaceCaptureScreen> screens,
                                             std::set<std::uint32_t> ownWindows, QString trace);
    Task<std::map<QUuid, WorkspaceRect>> waitUntilSettledOnActor(std::vector<WorkspaceCapturedWindow> windows,
                                                                 std::map<QUuid, WorkspaceRect> targets, QString trace);
    // The real frames of the windows, by pane, from the window list.
    std::map<QUuid, WorkspaceRect> readWindowPositions(const std::vector<WorkspaceCapturedWindow>& windows) const;
    void verifyUnmoved(const std::vector<WorkspaceCapturedWindow>& windows,
                       const std::map<QUuid, WorkspaceRect>& expected) const;

    const std::shared_ptr<platform::ScreenCapture> screenCapture_;
    const std::shared_ptr<platform::WindowList> windowList_;
    const std::shared_ptr<Clock> clock_;
    const QString bundleIdentifier_;
};

} // namespace sorvan
