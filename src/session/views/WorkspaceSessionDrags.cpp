/*
 * Keeps the state of a session's drags and ends each kind as a unit. Abandoning a drag-in raises
 * the generation, so an offer still carrying the old number is dropped. A snapshot drag is set
 * with a ticket, then its two tasks are tracked, and its end hands the ticket back to the caller.
 */
#include "session/views/WorkspaceSessionDrags.h"

#include "session/pipeline/WorkspaceDragDiagnostics.h"
#include "session/pipeline/WorkspaceDragSnapshotCapture.h"
#include "session/pipeline/WorkspaceSnapshotDrag.h"

#include <utility>

namespace sorvan {

WorkspaceSessionDrags::WorkspaceSessionDrags(std::shared_ptr<WorkspaceDragSnapshotCapture> snapshotCapture)
    : snapshotCapture_(std::move(snapshotCapture))
{
}

std::optional<WorkspaceSessionDrags::DragStart> WorkspaceSessionDrags::takeDragStart()
{
    // Moving out of an optional leaves it engaged, so it is emptied explicitly; otherwise any()
    // would still report a drag.
    return std::exchange(dragStart_, std::nullopt);
}

void WorkspaceSessionDrags::clearPreview()
{
    preview_.reset();
    previewPane_.reset();
    previewTitles_.clear();
    dragDrop_.reset();
}

void WorkspaceSessionDrags::abandonDragIn()
{
    // An offer made for generation 4 finds 5 from here on and leaves the candidate alone.
    ++generation_;
    candidate_.reset();
}

void WorkspaceSessionDrags::offerCandidate(std::int64_t generation, ExternalDrag candidate)
{
    if (isCurrent(generation))
        candidate_ = std::move(candidate);
}

void WorkspaceSessionDrags::trackSnapshotTasks(TaskHandle<void> prepare, TaskHandle<void> deadline)
{
    snapshotPrepareTask_ = std::move(prepare);
    snapshotDeadlineTask_ = std::move(deadline);
}

void WorkspaceSessionDrags::snapshotPrepared()
{
    if (snapshotDeadlineTask_)
        snapshotDeadlineTask_->cancel();
    snapshotDeadlineTask_.reset();
    snapshotPrepareTask_.reset();
}

std::uint64_t WorkspaceSessionDrags::endSnapshotDrag()
{
    if (snapshotDeadlineTask_)
        snapshotDeadlineTask_->cancel();
    snapshotDeadlineTask_.reset();
    if (snapshotPrepareTask_)
        snapshotPrepareTask_->cancel();
    snapshotPrepareTask_.reset();
    snapshotDrag_.reset();
    dragStart_.reset();
    // The ticket is not reset, so a repeated call returns the same number.
    return snapshotTicket_;
}

std::optional<QUuid> WorkspaceSessionDrags::activeDividerID() const
{
    if (!dragStart_)
        return std::nullopt;
    if (const auto* divider = std::get_if<WorkspaceDrag::Divider>(&dragStart_->mode.cases()))
        return divider->id;
    return std::nullopt;
}

} // namespace sorvan
