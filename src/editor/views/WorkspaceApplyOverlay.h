#pragma once

#include "editor/views/WorkspaceApplyPaneModel.h"
#include "foundation/Clock.h"
#include "foundation/MainExecutor.h"
#include "foundation/Observable.h"
#include "foundation/TaskHandle.h"
#include "scenes/coordinator/WorkspaceApplyPresenting.h"

#include <QPointer>
#include <QRect>
#include <QUuid>

#include <map>
#include <memory>
#include <optional>

namespace sorvan {

namespace platform {
class GlobalKeyMonitor;
class ScreenMapping;
class SystemWorkspace;
} // namespace platform

namespace views {
class ProgramEscapeMonitor;
class WindowCompositing;
} // namespace views

struct WorkspaceApplyOverlayServices {
    MainExecutor mainActor;
    std::shared_ptr<Clock> clock;                                 // the delayed close waits on it
    std::shared_ptr<platform::SystemWorkspace> workspace;          // the members' display names
    std::shared_ptr<const platform::ScreenMapping> screenMapping;  // screen points to Qt's
    // Whether the panes may be translucent; null: windows are blended, and they are.
    std::shared_ptr<const views::WindowCompositing> compositing;
    std::shared_ptr<platform::GlobalKeyMonitor> keyMonitor;        // optional: Escape cancels
    // Optional: a window of the program whose keys the key monitor reports (the desktop viewer).
    QPointer<QWidget> reportedGlobally;
};

// The progress of one apply over the Scene's tiles: one click-through pane per tile, a
// frameless window above the others that never takes focus, showing its member's state.
// Panes are keyed by layout leaf. Once dismissed, a pane that shows "skipped" stays 0.8 s
// longer than the others, so the user can read it. Until it is dismissed, Escape stops the apply,
// pressed on the desktop or wherever the keyboard is within the program. Main actor only.
class WorkspaceApplyOverlay final : public WorkspaceApplyPresenting {
public:
    struct Pane {
        std::unique_ptr<QWidget> panel;
        std::shared_ptr<WorkspaceApplyPaneModel> model;
    };

    static constexpr std::chrono::milliseconds pendingLinger{800};

    explicit WorkspaceApplyOverlay(WorkspaceApplyOverlayServices services);
    ~WorkspaceApplyOverlay() override;
    WorkspaceApplyOverlay(const WorkspaceApplyOverlay&) = delete;
    WorkspaceApplyOverlay& operator=(const WorkspaceApplyOverlay&) = delete;

    // `frames` have their origin at the bottom left of the primary display, y up; a member
    // whose tile has none, or one that cannot be placed on screen, gets no pane.
    void present(const WorkspaceDefinition& definition, const std::map<QUuid, WorkspaceRect>& frames) override;
    // Ignored for a leaf without a pane. `unconfirmed` closes the pane at once.
    void setState(WorkspaceApplyPaneState state, const QUuid& tileID) override;
    void dismissAll() override;
    void setCancelAction(std::function<void()> cancel) override;

    const std::map<QUuid, Pane>& panes() const { return panes_; }
    // The delayed close of the last dismissal; invalid when none was needed.
    const TaskHandle<void>& delayedClose() const { return delayedClose_; }

    // Where a pane covers a tile frame of screen points, both corners mapped, so that a
    // scaled viewer gets a scaled pane; none when the frame is not finite or too large.
    static std::optional<QRect> paneGeometry(const platform::ScreenMapping& mapping, const WorkspaceRect& frame);

private:
    WorkspaceApplyOverlayServices services_;
    std::map<QUuid, Pane> panes_;
    ObservationToken escape_;
    std::unique_ptr<views::ProgramEscapeMonitor> localEscape_;
    TaskHandle<void> delayedClose_;
};

} // namespace sorvan
