#include "session/views/WorkspaceSessionController.h"

#include "foundation/CancellationError.h"
#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "session/pipeline/WorkspaceDragDiagnostics.h"
#include "session/pipeline/WorkspaceLiveMoveQueue.h"
#include "session/pipeline/WorkspaceRunLoopMode.h"
#include "session/views/WorkspaceMenuAction.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSessionApplicationsFlow.h"
#include "session/views/WorkspaceSessionErrorText.h"
#include "session/views/WorkspaceSessionSnapshotDragFlow.h"
#include "session/views/WorkspaceSessionTasks.h"
#include "session/views/WorkspaceSurface.h"
#include "system/windows/WorkspaceCheckpoint.h"
#include "system/windows/WorkspaceWindowAccess.h"

#include <QAction>

#include <variant>

namespace sorvan {

namespace {

// A window taken out of the Scene comes to the front, over the panel, once the Scene's own
// presentation has ended: nothing of the Scene covers it. Not after a close or while
// another operation runs.
Task<void> bringTakenOutToFront(WorkspaceSessionController& session, WorkspaceWindowID window, std::uint64_t closes)
{
    co_await session.presentation().awaitEnd();
    if (session.operation().closedSince(closes) || session.operation().closing() || session.operation().busy()
        || !session.panel() || !session.windowAccess())
        co_return;
    // At the other windows' level, so that the window raised after it lies over it.
    session.panel()->setLevel(0);
    std::exception_ptr failure;
    try {
        co_await session.windowAccess()->raise(window, emptyCheckpoint());
    } catch (const CancellationError&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    // It is out of the Scene either way; the person hears that it is not in front.
    if (failure) {
        sorvan::logError(lcWorkspaceSession(), "taken out: raise failed app=%1 pid=%2 token=%3: %4",
                         window.application.rawValue, window.pid, window.windowID,
                         WorkspaceSessionErrorText::logged(failure));
        session.setStatus(WorkspaceSessionErrorText::notBroughtToFront(window.application.title), true);
    }
}

Task<void> runDetach(WorkspaceSessionController& session, QUuid pane, WorkspaceWindow window, bool restore)
{
    const std::uint64_t closes = session.operation().ticket();
    co_await session.quiesceLiveMoves();
    std::exception_ptr failure;
    if (restore) {
        try {
            co_await session.windowAccess()->setFrame(window.id, window.bounds);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    const bool owns = co_await session.operation().stillOwns(closes, "detach");
    if (!owns)
        co_return;
    if (failure) {
        // The window stays in its pane.
        session.logError(failure);
        session.finishOperation(closes);
        co_return;
    }
    // Also out of the group's minimised panes: a restore would otherwise ask for it forever.
    session.releasePane(pane);
    const std::vector<QUuid> remaining =
        session.layout().root ? session.layout().root->paneIDs() : std::vector<QUuid>{};
    session.selected() = remaining.empty() ? std::nullopt : std::optional<QUuid>(remaining.back());
    session.appliedLayout() = session.layout();
    co_await session.applyAndKeep(session.layout(), closes);
    session.finishOperation(closes);
    co_await bringTakenOutToFront(session, window.id, closes);
}

} // namespace

void WorkspaceSessionController::cancelCurrentOperation()
{
    // The rest of the press is no drag of the session's any more.
    services_.runLoopMode->setTracking(false);
    if (drags_.snapshotDrag()) {
        WorkspaceSessionSnapshotDragFlow::cancelSnapshotDrag(*this);
        return;
    }
    layoutQueue_.voidLiveMoves(*liveMoves());
    if (drags_.diagnostics())
        drags_.diagnostics()->close(WorkspaceDragCloseReason::cancelled);
    if (operation_.launching()) {
        WorkspaceSessionApplicationsFlow::reportLaunchStop(*this, WorkspaceSessionApplicationsFlow::LaunchStop::cancelled);
        operation_.cancelLaunch();
    }
    if (const std::optional<WorkspaceSessionDrags::DragStart> started = drags_.takeDragStart()) {
        // A divider or Scene drag changed the layout live: back to where it began, windows too.
        if (!std::holds_alternative<WorkspaceDrag::Pane>(started->mode.cases())) {
            layout_ = started->layout;
            requestLayout(false, std::nullopt);
        }
    }
    if (panels_.surface())
        panels_.surface()->dragging.reset();
    updateDropPreview();
    abandonDragIn();
    updateSurface();
}

void WorkspaceSessionController::runMenu(const QAction& item)
{
    if (const std::shared_ptr<const WorkspaceMenuAction> action = WorkspaceMenuAction::of(item); action && action->run)
        action->run();
}

void WorkspaceSessionController::detachPane(const QUuid& pane, bool restore)
{
    const auto attached = members_.attachments().find(pane);
    if (operation_.busy() || attached == members_.attachments().end())
        return;
    operation_.begin();
    updateSurface();
    operation_.track(spawn(
        services_.main.executor(),
        WorkspaceSessionTasks::keepingAlive(shared_from_this(), runDetach(*this, pane, attached->second, restore))));
}

void WorkspaceSessionController::refit()
{
    members_.resumeAll();
    if (operation_.busy())
        return;
    operation_.begin();
    updateSurface();
    operation_.track(
        spawn(services_.main.executor(), WorkspaceSessionTasks::keepingAlive(shared_from_this(), commitLayout(layout_))));
}

} // namespace sorvan
