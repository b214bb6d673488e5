#pragma once

#include "foundation/Task.h"
#include "model/WorkspaceLayout.h"
#include "session/pipeline/WorkspaceDrag.h"
#include "session/pipeline/WorkspaceDragEvent.h"
#include "session/pipeline/WorkspacePaneInsertion.h"
#include "session/views/WorkspaceSessionCloseAlerts.h"
#include "session/views/WorkspaceSessionDrags.h"
#include "session/views/WorkspaceSessionGroup.h"
#include "session/views/WorkspaceSessionLayoutQueue.h"
#include "session/views/WorkspaceSessionMembers.h"
#include "session/views/WorkspaceSessionMonitors.h"
#include "session/views/WorkspaceSessionOperation.h"
#include "session/views/WorkspaceSessionOwnerHooks.h"
#include "session/views/WorkspaceSessionPacedRead.h"
#include "session/views/WorkspaceSessionPanePresentations.h"
#include "session/views/WorkspaceSessionPanels.h"
#include "session/views/WorkspaceSessionPresentation.h"
#include "session/views/WorkspaceSessionServices.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

class QAction;

namespace sorvan {

class WorkspaceBackingView;
class WorkspaceLiveMoveQueue;
class WorkspacePanel;
class WorkspaceSnapshotDrag;
class WorkspaceSurface;
class WorkspaceWindowAccess;
struct WorkspaceApplicationChoice;
struct WorkspaceLiveMoveResponse;
struct WorkspaceTile;

// One live Scene session: the Scene panel over its backdrop, the real windows attached to its
// panes, and the tick, monitors and observers that keep them in step. Owned by a shared_ptr
// (the registry's); the tasks it starts hold it strongly, and every callback it hands to a
// panel, view, monitor or observer holds it weakly and does nothing once it is gone. Main
// actor only.
//
// Its state lives in parts that each keep their own rule, named by the accessors below; steps
// that need no more than this face live in files of their own. What stays here is the Scene's
// layout (as shown and as applied), the selection and the open picker. Layouts keep screen
// points, origin at the bottom left; members' frames as read back keep the window server's.
class WorkspaceSessionController : public std::enable_shared_from_this<WorkspaceSessionController> {
public:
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

    // The Scene panel with its surface and the backdrop with its view; none before the first show.
    WorkspaceSessionPanels& panels() { return panels_; }
    const WorkspaceSessionPanels& panels() const { return panels_; }
    WorkspacePanel* panel() const { return panels_.panel(); }
    WorkspacePanel* backdrop() const { return panels_.backdrop(); }
    WorkspaceSurface* surface() const { return panels_.surface(); }
    WorkspaceBackingView* backdropSurface() const { return panels_.backdropSurface(); }

    // The Scene's layout as the panel shows it, and as last applied to the windows.
    WorkspaceLayout& layout() { return layout_; }
    const WorkspaceLayout& layout() const { return layout_; }
    std::optional<WorkspaceLayout>& appliedLayout() { return appliedLayout_; }
    const std::optional<WorkspaceLayout>& appliedLayout() const { return appliedLayout_; }
    // The selected pane, if any.
    std::optional<QUuid>& selected() { return selected_; }
    const std::optional<QUuid>& selected() const { return selected_; }
    // The application picker open now; none when none is.
    std::shared_ptr<WorkspaceApplicationPicking>& picker() { return picker_; }

    // The parts.
    WorkspaceSessionOperation& operation() { return operation_; }
    const WorkspaceSessionOperation& operation() const { return operation_; }
    WorkspaceSessionMembers& members() { return members_; }
    const WorkspaceSessionMembers& members() const { return members_; }
    WorkspaceSessionDrags& drags() { return drags_; }
    const WorkspaceSessionDrags& drags() const { return drags_; }
    WorkspaceSessionGroup& group() { return group_; }
    const WorkspaceSessionGroup& group() const { return group_; }
    WorkspaceSessionOwnerHooks& hooks() { return hooks_; }
    WorkspaceSessionLayoutQueue& layoutQueue() { return layoutQueue_; }
    const WorkspaceSessionMonitors& monitors() const { return monitors_; }
    WorkspaceSessionPresentation& presentation() { return presentation_; }
    WorkspaceSessionPanePresentations& panePresentations() { return panePresentations_; }
    // The tick's reads of the focus and of the member windows.
    WorkspaceSessionPacedRead& focusReads() { return focusReads_; }
    const WorkspaceSessionPacedRead& focusReads() const { return focusReads_; }
    WorkspaceSessionPacedRead& memberChecks() { return memberChecks_; }
    WorkspaceSessionCloseAlerts& closeAlerts() { return closeAlerts_; }

    // Builds the panels on first use, restores a minimised panel, resumes an owed group
    // restore, installs the tick and monitors, refreshes the surface and comes to the front.
    void show();
    // Both panels, centred on the main screen, their callbacks wired.
    void buildPanels();
    // The backdrop and then the panel to the front, then the member windows; nothing once a
    // close has begun, until the session is shown again.
    void bringToFront();
    void updateName(const QString& name);

    // Pushes the session's state into both panels and the surface; nothing without them.
    void updateSurface();
    // The session's one status line (the panels part's).
    void setStatus(const QString& text, bool isError) { panels_.setStatus(text, isError); }
    // Clears the drop preview.
    void updateDropPreview();
    // Abandons a window drag-in under way and clears the drop preview.
    void abandonDragIn();

    // Live moves: the queue is made on first use; its results come back to receiveLiveMoves
    // while this session lives.
    const std::shared_ptr<WorkspaceLiveMoveQueue>& liveMoves();
    void receiveLiveMoves(WorkspaceLiveMoveResponse response);

    // The visible frame of the screen the rectangle overlaps most (screen points).
    WorkspaceRect visibleFrame(const WorkspaceRect& rect) const;
    // The pane's window area where windows are moved to (origin at the top left); none for a
    // pane the layout does not hold.
    std::optional<WorkspaceRect> accessibilityFrame(const QUuid& pane, const WorkspaceLayout& layout) const;

    // The layout pass: every attached window not suspended into its pane of `layout`, minimum
    // sizes learnt, the result proved; returns the layout applied, or puts every window back and
    // throws. Stores nothing and leaves `busy` and the surface to callers, who quiesce first (but
    // the layout task). `joining`: the pane named when the Scene outgrows its screen.
    Task<WorkspaceLayout> applyLayout(WorkspaceLayout layout, std::optional<WorkspacePaneInsertion> insertion,
                                      std::optional<QUuid> joining = std::nullopt);
    // Voids the live moves and waits until the presentation, the live-move worker and the
    // layout task have ended. Never from inside the layout task.
    Task<void> quiesceLiveMoves();
    // Re-fits every window to `layout` and keeps it; callers begin the operation. Whether kept.
    Task<bool> commitLayout(WorkspaceLayout layout);
    // Applies and keeps the result in `layout` and `appliedLayout`; a failure is reported and
    // leaves both, and nothing is kept once a close took over since `closes`. True on success.
    Task<bool> applyAndKeep(WorkspaceLayout target, std::uint64_t closes);
    // The end of every operation that set `busy`, begun with `ticket` (see the operation part).
    void finishOperation(std::uint64_t ticket);
    // One line: the label, the layout's frame and each attached pane's window frame.
    void logLayout(const QString& label);
    // The session's failure report: an error line and the red status line.
    void logError(std::exception_ptr error);
    void reportFailure(const QString& text);

    // Puts the window into `pane`, the pane saved for its application, or a new pane beside the
    // drop's or the selected one, and lays out; puts it back on failure (to `knownWindow`'s frame,
    // read when a drag-in began). Refuses silently while busy, attached, or for an occupied pane.
    void attachWindow(const WorkspaceWindowID& window, std::optional<WorkspaceDrop> drop,
                      std::optional<WorkspaceWindow> knownWindow, std::optional<QUuid> pane);

    // Ends what the user started: a snapshot drag alone, or the live moves, a drag, a drag-in
    // and a launch. An attach or layout pass under way runs on.
    void cancelCurrentOperation();
    // An item of a session menu (WorkspaceSessionMenus) was chosen.
    void runMenu(const QAction& item);
    // The session's own steps that live in the files of their flows, where each is described
    // (the applications', the menus', the tick's and the pass-through's); each forwards there.
    void openApplicationPicker(std::optional<QUuid> pane, std::optional<QUuid> beside = std::nullopt);
    void launchApplication(const WorkspaceApplicationChoice& choice, std::optional<QUuid> pane,
                           std::optional<QUuid> beside = std::nullopt);
    void makePaneMenu(const QUuid& pane);
    void makeWorkspaceMenu();
    void trackExternalDrag();
    void updateFocusLevel();
    void watchMembers();
    // The permission the status line asked for was given: the hint goes.
    void dropGrantedPermissionHint();
    void updateMousePassThrough();
    bool attachedWindowArea(const WorkspaceTile& tile, const WorkspacePoint& point) const;
    // Takes the pane's window out of the Scene, back where it was before it joined or left
    // where it is, and removes the pane.
    void detachPane(const QUuid& pane, bool restore);
    // Forgets the pane and removes it from the layout.
    void releasePane(const QUuid& pane);
    // Releases every suspended pane and lays all windows out again.
    void refit();

    // Asks, in a sheet on the panel, whether to close the Scene and keep its windows or close
    // them too; nothing while an operation other than a launch runs, or without a panel.
    void confirmClose();
    // The sheet's answer: 1000 keeps the windows, 1001 closes them, else nothing; nothing either
    // while an operation other than a launch runs. The owner's hook decides when set.
    void handleCloseResponse(int response);
    // The quit's close: every window back to its recorded frame and minimised state and out of
    // the Scene; one that cannot go back stays, as do the panels and monitors. True when no
    // window is left attached.
    Task<bool> closeSession();
    // Removes the tick, the event monitors and the observers.
    void removeMonitors();

    // Group minimise and zoom, over the group part; each does nothing while busy.
    // Between the visible frame of the Scene's screen and the frame from before, top edge kept.
    void toggleZoom();
    // A resize the session did not make: the layout takes the panel's frame, windows a full pass.
    void adoptPanelResize();
    // The minimise button: unless an operation other than a launch runs, ends what the user
    // started (a launch too) and minimises the member windows and then the panel as one group.
    void minimizeWorkspace();
    // The panel is back: the group's windows follow, at once unless busy, else when it ends.
    void requestGroupRestore();

    // One drag report of the surface (pane, divider, or an empty Scene moved live); ignored while
    // busy. `point` in screen points, `timestamp` the clock's uptime of the pointer event.
    void handleDrag(const WorkspaceDrag& drag, WorkspaceDragPhase phase, const WorkspacePoint& point,
                    double timestamp);
    // Records `layout` for the layout task, or sends a move that keeps the applied shape at once
    // while no task runs. Ignored while busy; a full request voids the live moves submitted.
    void requestLayout(bool liveTranslation, std::optional<WorkspaceDragEvent> event);
    // Runs `body` as the layout task while the session lives.
    void startLayoutTask(Task<void> body);
    // Tears the whole-Scene snapshot drag down when it is still the current one: pictures,
    // shields, busy, level.
    void endSnapshotDrag(const std::shared_ptr<WorkspaceSnapshotDrag>& drag);

private:
    WorkspaceSessionController(const QUuid& workspaceID, std::shared_ptr<WorkspaceWindowAccess> windowAccess,
                               WorkspaceSessionServices services, const QString& name, const WorkspaceLayout& layout);
    void installMonitors();
    Task<void> restoreAfterMoveFailure(std::exception_ptr error, std::optional<WorkspaceDragEvent> event,
                                       std::uint64_t ticket);

    const QUuid workspaceID_;
    const std::shared_ptr<WorkspaceWindowAccess> windowAccess_;
    const WorkspaceSessionServices services_;
    QString workspaceName_;
    WorkspaceLayout layout_;
    std::optional<WorkspaceLayout> appliedLayout_;
    std::optional<QUuid> selected_;
    std::shared_ptr<WorkspaceApplicationPicking> picker_;
    WorkspaceSessionGroup group_;
    WorkspaceSessionOperation operation_;
    WorkspaceSessionMembers members_;
    WorkspaceSessionDrags drags_;
    WorkspaceSessionOwnerHooks hooks_;
    WorkspaceSessionPanels panels_;
    std::shared_ptr<WorkspaceLiveMoveQueue> liveMoves_;
    WorkspaceSessionLayoutQueue layoutQueue_;
    WorkspaceSessionMonitors monitors_;
    WorkspaceSessionPresentation presentation_;
    WorkspaceSessionPacedRead focusReads_;
    WorkspaceSessionPacedRead memberChecks_;
    WorkspaceSessionPanePresentations panePresentations_;
    WorkspaceSessionCloseAlerts closeAlerts_;
};

} // namespace sorvan
