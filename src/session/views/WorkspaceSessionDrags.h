#pragma once

#include "foundation/Geometry.h"
#include "foundation/TaskHandle.h"
#include "model/WorkspaceDrop.h"
#include "model/WorkspaceLayout.h"
#include "session/pipeline/WorkspaceDrag.h"
#include "session/views/WorkspacePanePresentation.h"
#include "system/windows/records/WorkspaceWindow.h"

#include <QUuid>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace sorvan {

class WorkspaceDragDiagnostics;
class WorkspaceDragSnapshotCapture;
class WorkspaceSnapshotDrag;

// The drags of one live session: a surface drag (a pane, a divider or the Scene moved) from
// its start, the drop preview on the panel, the drag-in of another application's window (the
// left button as last sampled, the candidate window, the read in flight), and the whole-Scene
// snapshot drag with its tasks and the capture that photographs it.
//
// Keeps two rules: a drag-in is numbered by its generation, and only the current one's read
// may change the candidate or clear the read's handle; a snapshot drag ends together with its
// preparation, its deadline and the surface drag it began.
class WorkspaceSessionDrags {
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

    // `snapshotCapture`: none refuses whole-Scene drags of windows.
    explicit WorkspaceSessionDrags(std::shared_ptr<WorkspaceDragSnapshotCapture> snapshotCapture);

    // Whether a surface drag, a drop preview or a snapshot drag exists.
    bool any() const { return dragStart_ || preview_ || snapshotDrag_; }

    // The surface drag.
    const std::optional<DragStart>& dragStart() const { return dragStart_; }
    void setDragStart(std::optional<DragStart> start) { dragStart_ = std::move(start); }
    // The drag's start, which it no longer has.
    std::optional<DragStart> takeDragStart();
    // The divider being dragged; none during any other drag.
    std::optional<QUuid> activeDividerID() const;
    // The timing trace of the surface drag begun last.
    const std::shared_ptr<WorkspaceDragDiagnostics>& diagnostics() const { return diagnostics_; }
    void setDiagnostics(std::shared_ptr<WorkspaceDragDiagnostics> trace) { diagnostics_ = std::move(trace); }
    // Where a pane drag would drop its pane now.
    const std::optional<WorkspaceDrop>& dragDrop() const { return dragDrop_; }
    void setDragDrop(std::optional<WorkspaceDrop> drop) { dragDrop_ = std::move(drop); }

    // The drop preview: the layout the drop would make and the pane it fills, with the titles
    // of the panes that change.
    const std::optional<WorkspaceLayout>& preview() const { return preview_; }
    const std::optional<QUuid>& previewPane() const { return previewPane_; }
    const std::map<QUuid, WorkspacePanePresentation>& previewTitles() const { return previewTitles_; }
    void setPreview(std::optional<WorkspaceLayout> preview) { preview_ = std::move(preview); }
    void setPreviewPane(std::optional<QUuid> pane) { previewPane_ = std::move(pane); }
    void setPreviewTitles(std::map<QUuid, WorkspacePanePresentation> titles) { previewTitles_ = std::move(titles); }
    // No preview and no drop.
    void clearPreview();

    // The drag-in.
    // The pane a window dragged in is previewed in when it gets a pane of its own.
    const QUuid& dragInPane() const { return dragInPane_; }
    // The left button as sampled now; whether it was down at the last sampling.
    bool sampleButton(bool down) { return std::exchange(buttonDown_, down); }
    bool buttonDown() const { return buttonDown_; }
    std::int64_t generation() const { return generation_; }
    bool isCurrent(std::int64_t generation) const { return generation == generation_; }
    // The drag-in under way ends: reads begun for it change nothing from now on.
    void abandonDragIn();
    const std::optional<ExternalDrag>& candidate() const { return candidate_; }
    // The window pressed becomes the candidate, when the press of `generation` is still current.
    void offerCandidate(std::int64_t generation, ExternalDrag candidate);
    void setCandidate(std::optional<ExternalDrag> candidate) { candidate_ = std::move(candidate); }
    // The read of the candidate or its frame in flight; one at a time.
    const std::optional<TaskHandle<void>>& candidateRead() const { return candidateRead_; }
    void startCandidateRead(TaskHandle<void> read) { candidateRead_ = std::move(read); }
    void endCandidateRead() { candidateRead_.reset(); }

    // The snapshot drag.
    const std::shared_ptr<WorkspaceDragSnapshotCapture>& snapshotCapture() const { return snapshotCapture_; }
    // True the first time only: the system asks for the permission to record once a session.
    bool firstCapturePermissionRequest() { return !std::exchange(capturePermissionRequested_, true); }
    const std::shared_ptr<WorkspaceSnapshotDrag>& snapshotDrag() const { return snapshotDrag_; }
    bool isCurrentSnapshot(const std::shared_ptr<WorkspaceSnapshotDrag>& drag) const { return snapshotDrag_ == drag; }
    // `ticket`: the operation's, read as the drag took the session; its end finishes with it.
    void setSnapshotDrag(std::shared_ptr<WorkspaceSnapshotDrag> drag, std::uint64_t ticket)
    {
        snapshotDrag_ = std::move(drag);
        snapshotTicket_ = ticket;
    }
    // The preparation of the drag's pictures and its deadline.
    void trackSnapshotTasks(TaskHandle<void> prepare, TaskHandle<void> deadline);
    // The pictures show: the deadline is cancelled, the preparation has ended.
    void snapshotPrepared();
    // The snapshot drag, its tasks and its surface drag end; the ticket it held the session with.
    std::uint64_t endSnapshotDrag();
    const std::optional<TaskHandle<void>>& snapshotPlacementTask() const { return snapshotPlacementTask_; }
    void setSnapshotPlacementTask(std::optional<TaskHandle<void>> task) { snapshotPlacementTask_ = std::move(task); }

private:
    std::optional<DragStart> dragStart_;
    std::optional<WorkspaceDrop> dragDrop_;
    std::shared_ptr<WorkspaceDragDiagnostics> diagnostics_;
    std::optional<WorkspaceLayout> preview_;
    std::optional<QUuid> previewPane_;
    std::map<QUuid, WorkspacePanePresentation> previewTitles_;

    const QUuid dragInPane_ = QUuid::createUuid();
    bool buttonDown_ = false;
    std::int64_t generation_ = 0;
    std::optional<ExternalDrag> candidate_;
    std::optional<TaskHandle<void>> candidateRead_;

    const std::shared_ptr<WorkspaceDragSnapshotCapture> snapshotCapture_;
    bool capturePermissionRequested_ = false;
    std::shared_ptr<WorkspaceSnapshotDrag> snapshotDrag_;
    std::uint64_t snapshotTicket_ = 0;
    std::optional<TaskHandle<void>> snapshotPrepareTask_;
    std::optional<TaskHandle<void>> snapshotDeadlineTask_;
    std::optional<TaskHandle<void>> snapshotPlacementTask_;
};

} // namespace sorvan
