#include "session/views/WorkspaceSessionController.h"

#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "localisation/L10n.h"
#include "model/WorkspaceNode.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSessionApplicationsFlow.h"
#include "session/views/WorkspaceSessionMenus.h"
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
        const bool owns = co_await session.operation().stillOwns(closes, "group restore");
        if (!owns)
            co_return;
        if (failure)
            session.logError(failure);
        else
            session.members().unmarkMinimizedByGroup(pane);
    }
}

Task<void> restoreGroup(WorkspaceSessionController& session);

// Starts the owed group restore unless busy.
void startOwedGroupRestore(WorkspaceSessionController& session)
{
    if (!session.group().startsOwedRestore(session.operation().busy()))
        return;
    session.operation().begin();
    session.operation().track(spawn(session.services().main.executor(),
                                    WorkspaceSessionTasks::keepingAlive(session.shared_from_this(),
                                                                        restoreGroup(session))));
}

// The group minimise: every attached window not minimised yet, in pane order, then the
// panel; on a failure the windows minimised so far come back and the panel stays.
Task<void> minimizeGroup(WorkspaceSessionController& session)
{
    WorkspaceSessionOperation& operation = session.operation();
    WorkspaceSessionMembers& members = session.members();
    const std::uint64_t closes = operation.ticket();
    co_await session.quiesceLiveMoves();
    std::exception_ptr failure;
    const WorkspaceLayout& layout = session.layout();
    const std::vector<QUuid> panes = layout.root ? layout.root->paneIDs() : std::vector<QUuid>{};
    for (const QUuid& pane : panes) {
        const auto attached = members.attachments().find(pane);
        if (attached == members.attachments().end())
            continue;
        const WorkspaceWindowID id = attached->second.id;
        try {
            auto inspect = [id](WorkspaceWindowAccess& actor) {
                return std::optional<WorkspaceWindow>(actor.inspect(id));
            };
            const std::optional<WorkspaceWindow> fresh = co_await session.windowAccess()->isolated(std::move(inspect));
            // A close took the session over and put the windows back: minimise no more of them.
            if (operation.closedSince(closes))
                break;
            if (!fresh->minimized) {
                WorkspaceControlError unverified(
                    L10n::text(L10n::Message(QStringLiteral("最小化"))), id.application, id.windowID,
                    L10n::text(L10n::Message(QStringLiteral("窗口最小化状态待核验：%1$@"),
                                             {argumentText(fresh->minimizedState)})));
                // The status line gives the reason as words, not the state's dump.
                unverified.shownDetail = L10n::text(
                    L10n::Message(QStringLiteral("窗口最小化状态待核验：%1$@"), {fresh->minimizedState.reason()}));
                throw unverified;
            }
            // Minimised before the group: not the group's to bring back.
            if (*fresh->minimized)
                continue;
            members.markMinimizedByGroup(pane);
            co_await session.windowAccess()->setMinimized(true, id, std::nullopt);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            break;
    }
    const bool owns = co_await operation.stillOwns(closes, "group minimise");
    if (!owns)
        co_return;
    if (failure) {
        session.logError(failure);
        co_await unminimizeGroupMembers(session, closes);
    } else {
        if (session.backdrop())
            session.backdrop()->orderOut();
        if (session.panel()) {
            session.panel()->setLevel(0);
            session.panel()->miniaturize();
        }
        logInfo(lcWorkspaceSession(), "group minimized members=%1 panel=%2", members.minimizedByGroup().size(),
                session.panel() && session.panel()->isMiniaturized() ? "true" : "false");
    }
    // A close that took the session over meanwhile holds `busy` now.
    if (!operation.finish(closes))
        co_return;
    session.updateSurface();
    startOwedGroupRestore(session);
}

// Unminimises the windows the group minimised; one that refuses stays recorded for the
// next restore. Callers begin the operation.
Task<void> restoreGroup(WorkspaceSessionController& session)
{
    const std::uint64_t closes = session.operation().ticket();
    co_await unminimizeGroupMembers(session, closes);
    if (session.operation().closedSince(closes))
        co_return;
    // A restore owed since the minimise ran finds the panel just minimised: the group comes
    // back as a whole.
    if (session.panel() && session.panel()->isMiniaturized())
        session.panel()->deminiaturize();
    session.finishOperation(closes);
    logInfo(lcWorkspaceSession(), "group restored remaining=%1", session.members().minimizedByGroup().size());
}

} // namespace

void WorkspaceSessionController::toggleZoom()
{
    if (operation_.busy())
        return;
    const std::optional<WorkspaceRect> before = group_.zoomRestore();
    WorkspaceRect target;
    if (!before) {
        group_.setZoomRestore(layout_.frame);
        target = visibleFrame(layout_.frame);
    } else {
        target = *before;
        group_.setZoomRestore(std::nullopt);
    }
    const WorkspaceSize minimum = WorkspaceSessionGroup::minimumSceneSize(layout_);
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
        const bool committed = co_await self->commitLayout(std::move(zoomed));
        if (!committed && !self->operation_.closedSince(closes))
            self->group().setZoomRestore(before);
    };
    operation_.track(spawn(services_.main.executor(), commit(shared_from_this(), std::move(zoomed), before)));
}

void WorkspaceSessionController::adoptPanelResize()
{
    if (group_.updatingFrame() || operation_.busy() || !panels_.panel())
        return;
    const WorkspaceRect frame = panels_.panel()->frame();
    const WorkspaceSize minimum = WorkspaceSessionGroup::minimumSceneSize(layout_);
    layout_.frame = {frame.origin, {std::max(frame.size.width, minimum.width), std::max(frame.size.height, minimum.height)}};
    updateSurface();
    requestLayout(false, std::nullopt);
}

void WorkspaceSessionController::minimizeWorkspace()
{
    if (!WorkspaceSessionMenus::commandAvailability(*this).minimize)
        return;
    // A launch waiting for its window ends here, as the rest of what the user started does.
    if (operation_.launching()) {
        WorkspaceSessionApplicationsFlow::reportLaunchStop(*this, WorkspaceSessionApplicationsFlow::LaunchStop::minimised);
        operation_.cancelLaunch();
    }
    cancelCurrentOperation();
    if (operation_.busy())
        return;
    operation_.begin();
    updateSurface();
    operation_.track(spawn(services_.main.executor(),
                           WorkspaceSessionTasks::keepingAlive(shared_from_this(), minimizeGroup(*this))));
}

void WorkspaceSessionController::requestGroupRestore()
{
    group_.oweRestore();
    startOwedGroupRestore(*this);
}

} // namespace sorvan
