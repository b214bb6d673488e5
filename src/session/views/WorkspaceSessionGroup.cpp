#include "session/views/WorkspaceSessionController.h"

#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "localisation/L10n.h"
#include "model/WorkspaceLayoutMetrics.h"
#include "model/WorkspaceNode.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSessionTasks.h"
#include "system/windows/WorkspaceWindowAccess.h"
#include "system/windows/records/WorkspaceControlError.h"

#include <algorithm>
#include <vector>

namespace sorvan {

namespace {

// Unminimises the group's windows that are still attached; a failure is reported and its
// pane stays in `minimizedByGroup`.
Task<void> unminimizeGroupMembers(WorkspaceSessionController& session, std::uint64_t closes)
{
    const std::vector<QUuid> panes(session.members().minimizedByGroup().begin(),
                                   session.members().minimizedByGroup().end());
    for (const QUuid& pane : panes) {
        const auto attached = session.members().attachments().find(pane);
        if (attached == session.members().attachments().end())
            continue;
        std::exception_ptr failure;
        try {
            co_await session.windowAccess()->setMinimized(false, attached->second.id, std::nullopt);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!co_await session.operation().stillOwns(closes, "group restore"))
            co_return;
        if (failure)
            session.logError(failure);
        else
            session.members().unmarkMinimizedByGroup(pane);
    }
}

} // namespace

WorkspaceSize WorkspaceSessionController::minimumSceneSize(const WorkspaceLayout& layout)
{
    using namespace WorkspaceLayoutMetrics;
    if (!layout.root)
        return smallestFrameSize;
    // The pane area's margins on both sides and the title area above it.
    const WorkspaceSize content = layout.root->minimumSize(layout.minimumWindowSizes);
    return {std::max(smallestFrameSize.width, content.width + 2 * contentInset),
            std::max(smallestFrameSize.height, content.height + titleStripHeight + 2 * contentInset)};
}

void WorkspaceSessionController::toggleZoom()
{
    if (operation_.busy())
        return;
    const std::optional<WorkspaceRect> before = zoomRestore_;
    WorkspaceRect target;
    if (!zoomRestore_) {
        zoomRestore_ = layout_.frame;
        target = visibleFrame(layout_.frame);
    } else {
        target = *zoomRestore_;
        zoomRestore_.reset();
    }
    const WorkspaceSize minimum = minimumSceneSize(layout_);
    const double top = target.maxY();
    const double width = std::max(target.size.width, minimum.width);
    const double height = std::max(target.size.height, minimum.height);
    WorkspaceLayout zoomed = layout_;
    // A frame below the minimum grows downwards: the top edge stays.
    zoomed.frame = {target.minX(), top - height, width, height};

    operation_.begin();
    updateSurface();
    auto commit = [](std::shared_ptr<WorkspaceSessionController> self, WorkspaceLayout zoomed,
                     std::optional<WorkspaceRect> before) -> Task<void> {
        // A zoom that did not happen must not flip the next one the wrong way; one that ended
        // after a close leaves the session as the close left it.
        const std::uint64_t closes = self->operation_.ticket();
        if (!co_await self->commitLayout(std::move(zoomed)) && !self->operation_.closedSince(closes))
            self->zoomRestore() = before;
    };
    operation_.track(spawn(services_.main.executor(), commit(shared_from_this(), std::move(zoomed), before)));
}

void WorkspaceSessionController::adoptPanelResize()
{
    if (updatingFrame_ || operation_.busy() || !panels_.panel())
        return;
    const WorkspaceRect frame = panels_.panel()->frame();
    const WorkspaceSize minimum = minimumSceneSize(layout_);
    layout_.frame = {frame.origin, {std::max(frame.size.width, minimum.width), std::max(frame.size.height, minimum.height)}};
    updateSurface();
    requestLayout(false, std::nullopt);
}

void WorkspaceSessionController::minimizeWorkspace()
{
    if (!commandAvailability().minimize)
        return;
    // A launch waiting for its window ends here, as the rest of what the user started does.
    cancelCurrentOperation();
    if (operation_.busy())
        return;
    operation_.begin();
    updateSurface();
    operation_.track(
        spawn(services_.main.executor(), WorkspaceSessionTasks::keepingAlive(shared_from_this(), minimizeGroup())));
}

// The group minimise: every attached window not minimised yet, in pane order, then the
// panel; on a failure the windows minimised so far come back and the panel stays.
Task<void> WorkspaceSessionController::minimizeGroup()
{
    const std::uint64_t closes = operation_.ticket();
    co_await quiesceLiveMoves();
    std::exception_ptr failure;
    const std::vector<QUuid> panes = layout_.root ? layout_.root->paneIDs() : std::vector<QUuid>{};
    for (const QUuid& pane : panes) {
        const auto attached = members_.attachments().find(pane);
        if (attached == members_.attachments().end())
            continue;
        const WorkspaceWindowID id = attached->second.id;
        try {
            const std::optional<WorkspaceWindow> fresh = co_await windowAccess_->isolated(
                [id](WorkspaceWindowAccess& actor) { return std::optional<WorkspaceWindow>(actor.inspect(id)); });
            // A close took the session over and put the windows back: minimise no more of them.
            if (operation_.closedSince(closes))
                break;
            if (!fresh->minimized) {
                throw WorkspaceControlError(
                    L10n::text(L10n::Message(QStringLiteral("最小化"))), id.application, id.windowID,
                    L10n::text(L10n::Message(QStringLiteral("窗口最小化状态待核验：%1$@"),
                                             {argumentText(fresh->minimizedState)})));
            }
            // Minimised before the group: not the group's to bring back.
            if (*fresh->minimized)
                continue;
            members_.markMinimizedByGroup(pane);
            co_await windowAccess_->setMinimized(true, id, std::nullopt);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            break;
    }
    if (!co_await operation_.stillOwns(closes, "group minimise"))
        co_return;
    if (failure) {
        logError(failure);
        co_await unminimizeGroupMembers(*this, closes);
    } else {
        if (panels_.backdrop())
            panels_.backdrop()->orderOut();
        if (panels_.panel()) {
            panels_.panel()->setLevel(0);
            panels_.panel()->miniaturize();
        }
        logInfo(lcWorkspaceSession(), "group minimized members=%1 panel=%2", members_.minimizedByGroup().size(),
                panels_.panel() && panels_.panel()->isMiniaturized() ? "true" : "false");
    }
    // A close that took the session over meanwhile holds `busy` now.
    if (!operation_.finish(closes))
        co_return;
    updateSurface();
    startOwedGroupRestore();
}

void WorkspaceSessionController::requestGroupRestore()
{
    pendingGroupRestore_ = true;
    startOwedGroupRestore();
}

// Starts the owed group restore unless busy.
void WorkspaceSessionController::startOwedGroupRestore()
{
    if (!pendingGroupRestore_ || operation_.busy())
        return;
    pendingGroupRestore_ = false;
    operation_.begin();
    operation_.track(
        spawn(services_.main.executor(), WorkspaceSessionTasks::keepingAlive(shared_from_this(), restoreGroup())));
}

// Unminimises the windows the group minimised; one that refuses stays recorded for the
// next restore. Callers begin the operation.
Task<void> WorkspaceSessionController::restoreGroup()
{
    const std::uint64_t closes = operation_.ticket();
    co_await unminimizeGroupMembers(*this, closes);
    if (operation_.closedSince(closes))
        co_return;
    // A restore owed since the minimise ran finds the panel just minimised: the group comes
    // back as a whole.
    if (panels_.panel() && panels_.panel()->isMiniaturized())
        panels_.panel()->deminiaturize();
    finishOperation(closes);
    logInfo(lcWorkspaceSession(), "group restored remaining=%1", members_.minimizedByGroup().size());
}

} // namespace sorvan
