#pragma once

#include "foundation/Geometry.h"
#include "foundation/Observable.h"
#include "foundation/Task.h"
#include "foundation/TaskHandle.h"
#include "model/WorkspaceDrop.h"
#include "model/WorkspaceLayout.h"
#include "scenes/coordinator/WorkspaceCloseWindowBehavior.h"
#include "session/pipeline/WorkspaceDrag.h"
#include "session/pipeline/WorkspaceDragEvent.h"
#include "session/pipeline/WorkspaceLiveMoveResponse.h"
#include "session/views/WorkspacePanePresentation.h"
#include "session/views/WorkspaceSessionServices.h"
#include "session/views/WorkspaceSnapshotDrag.h"
#include "system/windows/records/WorkspaceApplication.h"
#include "system/windows/records/WorkspaceWindow.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace sorvan {

class WorkspaceBackingView;
class WorkspaceDragDiagnostics;
class WorkspaceLiveMoveQueue;
class WorkspacePanel;
class WorkspaceSurface;
class WorkspaceWindowAccess;

// One live Scene session: the Scene panel over its backdrop, the real windows attached to its
// panes, and the tick, monitors and observers that keep them in step. Owned by a shared_ptr
// (the registry's); the tasks it starts hold it strongly, and every callback it hands to a
// panel, view, monitor or observer holds it weakly and does nothing once it is gone. Main
// actor only.
//
// The session's state is open to the operations that work on it, as the later operations
// (attach, layout pass, commands) do: fields keep the layout's coordinates, screen points
// with the origin at the bottom left, except `actualBounds`, which keeps the window server's
// (origin at the top left, y down).
class WorkspaceSessionController : public std::enable_shared_from_this<WorkspaceSessionController> {
public:
    // The pointer position, layout and kind of a surface drag in progress.
    struct DragStart {
        WorkspacePoint point;
        WorkspaceLayout layout;
        WorkspaceDrag mode;
    };
    // A window being dragged over the panel from another application.
    struct ExternalDrag {
        WorkspaceWindow window;
        WorkspacePoint point;
    };

    static std::shared_ptr<WorkspaceSessionController> create(const QUuid& workspaceID,
                                                              std::shared_ptr<WorkspaceWindowAccess> windowAccess,
                                                              WorkspaceSessionServices services, const QString& name,
                                                              const WorkspaceLayout& layout);
    ~WorkspaceSessionController();
    // The Scene that "--workspace-demo" opens: 00000000-0000-0000-0000-000000000001.
    static const QUuid& demoWorkspaceID();
    WorkspaceSessionController(const WorkspaceSessionController&) = delete;
    WorkspaceSessionController& operator=(const WorkspaceSessionController&) = delete;

    const QUuid& workspaceID() const { return workspaceID_; }
    const std::shared_ptr<WorkspaceWindowAccess>& windowAccess() const { return windowAccess_; }
    const WorkspaceSessionServices& services() const { return services_; }
    const QString& workspaceName() const { return workspaceName_; }

    WorkspacePanel* panel() const { return panel_.get(); }
    WorkspacePanel* backdrop() const { return backdrop_.get(); }
    WorkspaceSurface* surface() const { return surface_; }
    WorkspaceBackingView* backdropSurface() const { return backdropSurface_; }

    // Showing.

    // Builds the panels on first use, restores a minimised panel, resumes an owed group
    // restore, installs the tick and monitors, refreshes the surface and comes to the front.
    void show();
    // The Scene panel with its surface and the backdrop with its view, centred on the main
    // screen, their callbacks wired.
    void buildPanels();
    // The tick, the screen observer, both mouse monitors and the activation observer; once.
    void installMonitors();
    // The backdrop and then the panel to the front, then the member windows.
    void bringToFront();
    void updateName(const QString& name);

    // Surface refresh.

    // Pushes the session's state into both panels and the surface; nothing without them.
    void updateSurface();
    // Per pane with a saved application or an attached window, the attached one winning.
    std::map<QUuid, WorkspacePanePresentation> panePresentations();
    WorkspacePanePresentation presentation(const WorkspaceWindow& window);
    // The divider being dragged.
    std::optional<QUuid> activeDividerID() const;
    // Clicks pass through to the window below exactly inside an attached pane under its
    // header, while no drag, preview or snapshot drag exists.
    void updateMousePassThrough();
    // The session's one status line: empty hides it; errors are red.
    void setStatus(const QString& text, bool isError);
    // Clears the drop preview.
    void updateDropPreview();

    // Live moves.

    // Made on first use; its results come back to receiveLiveMoves while this session lives.
    const std::shared_ptr<WorkspaceLiveMoveQueue>& liveMoves();
    void receiveLiveMoves(WorkspaceLiveMoveResponse response);

    // Closing: every window back where it came from; true when none is left attached.
    Task<bool> closeSession();

    // Operations that later work fills in; called where the session's flow needs them.
    void timerTick();
    void updateFocusLevel();
    void runPresentation();
    void restoreGroup();
    void cancelSnapshotDrag();
    void restoreAfterMoveFailure(std::exception_ptr error, std::optional<WorkspaceDragEvent> event);

    // The session's state.
    WorkspaceLayout layout;
    std::map<QUuid, WorkspaceWindow> attachments;
    std::map<QUuid, WorkspaceRect> actualBounds;
    std::set<QUuid> suspended;
    std::optional<QUuid> selected;
    bool busy = false;
    bool updatingFrame = false;
    std::optional<TaskHandle<void>> launchTask;
    std::optional<TaskHandle<void>> layoutTask;
    std::optional<WorkspaceSnapshotDrag> snapshotDrag;
    std::optional<TaskHandle<void>> snapshotPrepareTask;
    std::optional<TaskHandle<void>> snapshotDeadlineTask;
    std::optional<TaskHandle<void>> snapshotPlacementTask;
    bool capturePermissionRequested = false;
    std::uint64_t liveMoveGeneration = 0;
    std::optional<TaskHandle<void>> presentationTask;
    std::optional<WorkspaceLayout> pendingLayout;
    bool pendingLiveTranslation = false;
    std::optional<WorkspaceDragEvent> pendingDragEvent;
    std::shared_ptr<WorkspaceDragDiagnostics> dragDiagnostics;
    std::optional<WorkspaceLayout> appliedLayout;
    std::optional<WorkspaceLayout> preview;
    std::optional<QUuid> previewPane;
    std::map<QUuid, WorkspacePanePresentation> previewTitles;
    std::map<QUuid, WorkspaceApplication> persistedMemberApplications;
    std::optional<DragStart> dragStart;
    std::optional<WorkspaceDrop> dragDrop;
    std::set<QUuid> minimizedByGroup;
    bool pendingGroupRestore = false;
    std::optional<WorkspaceRect> zoomRestore;
    std::optional<TaskHandle<void>> focusTask;
    // The clock's uptime of the last frontmost-application read; none reads at once. Uptime,
    // so that a wall clock set back cannot hold the reads off.
    std::optional<double> lastFocusRead;
    std::optional<QString> lastFocusError;
    bool externalDown = false;
    std::int64_t externalGeneration = 0;
    std::optional<ExternalDrag> externalDrag;
    std::optional<TaskHandle<void>> externalRead;
    QUuid externalPane = QUuid::createUuid();
    std::function<Task<void>(QUuid pane, WorkspaceWindow window, WorkspaceLayout layout)> onAttach;
    std::function<void(WorkspaceCloseWindowBehavior)> onRequestClose;
    std::function<std::optional<QString>(const WorkspaceApplication&)> memberAdmissionReason;

    // Whether the tick, the monitors and the observers are installed.
    bool hasTimer() const { return timer_.has_value(); }
    bool hasGlobalMonitor() const { return globalMonitor_.has_value(); }
    bool hasLocalMonitor() const { return localMonitor_ != nullptr; }

private:
    WorkspaceSessionController(const QUuid& workspaceID, std::shared_ptr<WorkspaceWindowAccess> windowAccess,
                               WorkspaceSessionServices services, const QString& name, const WorkspaceLayout& layout);

    static Task<void> runTimer(std::weak_ptr<WorkspaceSessionController> weak, std::shared_ptr<Clock> clock);
    WorkspacePoint pointerLocation() const;
    // The application's icon, looked up once per bundle identifier.
    std::optional<QImage> icon(const QString& bundleIdentifier);

    const QUuid workspaceID_;
    const std::shared_ptr<WorkspaceWindowAccess> windowAccess_;
    const WorkspaceSessionServices services_;
    QString workspaceName_;

    std::unique_ptr<WorkspacePanel> panel_;
    std::unique_ptr<WorkspacePanel> backdrop_;
    WorkspaceSurface* surface_ = nullptr;               // owned by panel_
    WorkspaceBackingView* backdropSurface_ = nullptr;   // owned by backdrop_
    std::shared_ptr<WorkspaceLiveMoveQueue> liveMoves_;
    std::optional<TaskHandle<void>> timer_;
    std::optional<ObservationToken> screenObserver_;
    std::optional<ObservationToken> globalMonitor_;
    std::unique_ptr<QObject> localMonitor_;
    std::optional<ObservationToken> activationObserver_;
    std::map<QString, std::optional<QImage>> icons_;
};

} // namespace sorvan
