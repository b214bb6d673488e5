#include "session/views/WorkspaceSessionController.h"

#include "foundation/CancellationError.h"
#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceNode.h"
#include "platform/ScreenCapture.h"
#include "platform/ScreenList.h"
#include "platform/views/BitmapImage.h"
#include "session/pipeline/WorkspaceDragSnapshotCapture.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSessionErrorText.h"
#include "session/views/WorkspaceSessionSnapshotDragFlow.h"
#include "session/views/WorkspaceSessionTasks.h"
#include "session/views/WorkspaceShieldPanel.h"
#include "session/views/WorkspaceSurface.h"
#include "system/windows/WorkspaceWindowAccess.h"

#include <asio/strand.hpp>

#include <chrono>
#include <cmath>

namespace sorvan {

namespace {

using namespace std::chrono_literals;
using WorkspaceSessionTasks::keepingAlive;

// A capture slower than this ends the drag before any window moved.
constexpr auto prepareDeadline = 3s;
// The panel's level while it shows the pictures, above the shields' 3; and its usual level.
constexpr int draggingLevel = 4;
constexpr int restingLevel = 1;

Task<void> requestCaptureAccess(std::shared_ptr<platform::ScreenCapture> service)
{
    // The request may block while the system asks the user: never on the main actor.
    service->requestScreenCaptureAccess();
    co_return;
}

// The window numbers of the Scene's own panels, which the background pictures leave out; a
// panel without a number (not a window of the managed desktop) has none to leave out.
std::set<std::uint32_t> ownWindowNumbers(const WorkspaceSessionController& session)
{
    std::set<std::uint32_t> numbers;
    for (const WorkspacePanel* panel : {session.panel(), session.backdrop()}) {
        if (panel && panel->windowNumber() > 0)
            numbers.insert(panel->windowNumber());
    }
    return numbers;
}

// The picture keeps its pixels and measures the window's captured size in points, so that
// the surface scales it into the pane like the window it stands for.
QImage paneImage(const WorkspaceCapturedWindow& window)
{
    QImage image = platform::imageOf(window.image);
    const double width = window.target.bounds.width();
    if (!image.isNull() && std::isfinite(width) && width > 0) {
        const double ratio = image.width() / width;
        if (std::isfinite(ratio) && ratio > 0)
            image.setDevicePixelRatio(ratio);
    }
    return image;
}


// The screens to photograph, in the screen list's order; a screen without a display
// number is left out.
std::vector<WorkspaceCaptureScreen> captureScreens(const WorkspaceSessionServices& services)
{
    std::vector<WorkspaceCaptureScreen> result;
    for (const platform::Screen& screen : services.screens->screens()) {
        const platform::Value* entry = screen.deviceDescription.find(platform::ScreenDeviceKey::screenNumber);
        if (!entry || !entry->number())
            continue;
        result.push_back({entry->number()->uint32Value(), screen.frame, screen.backingScaleFactor});
    }
    return result;
}

// Reads the windows' frames, takes the pictures and shows them; a failure puts the Scene
// back and ends the drag.
Task<void> prepareSnapshotDrag(WorkspaceSessionController& session, std::shared_ptr<WorkspaceSnapshotDrag> drag,
                               WorkspacePoint startPoint, std::vector<WorkspaceCaptureScreen> screens,
                               std::set<std::uint32_t> ownWindows)
{
    const std::shared_ptr<WorkspaceDragSnapshotCapture> capture = session.drags().snapshotCapture();
    std::exception_ptr failure;
    try {
        // Earlier drags' live moves must not move windows or the layout under the pictures.
        co_await session.quiesceLiveMoves();
        co_await checkCancellation();
        if (!session.drags().isCurrentSnapshot(drag))
            co_return;
        // A press on the panel brings its windows forward with it, whether or not it moves;
        // the drag then keeps their order.
        co_await WorkspaceSessionPresentation::raiseMembers(session.layout(), session.members(),
                                                            session.windowAccess(), session.panels(),
                                                            session.selected());
        co_await checkCancellation();
        if (!session.drags().isCurrentSnapshot(drag))
            co_return;
        drag->rebase(session.layout());
        if (!drag->released)
            session.drags().setDragStart(
                WorkspaceSessionDrags::DragStart{startPoint, drag->start, WorkspaceDrag::move()});

        std::vector<WorkspaceCaptureTarget> targets;
        const std::vector<QUuid> panes = drag->start.root ? drag->start.root->paneIDs() : std::vector<QUuid>{};
        for (const QUuid& pane : panes) {
            const auto attached = session.members().attachments().find(pane);
            if (attached == session.members().attachments().end())
                continue;
            const WorkspaceWindowID id = attached->second.id;
            auto read = [id](WorkspaceWindowAccess& access) { return access.frame(id, access.resolveElement(id)); };
            const WorkspaceRect bounds = co_await session.windowAccess()->isolated(std::move(read));
            targets.push_back({pane, id, bounds});
        }

        WorkspaceDragImages images =
            co_await capture->capture(std::move(targets), std::move(screens), std::move(ownWindows), drag->trace);
        co_await checkCancellation();
        if (!session.drags().isCurrentSnapshot(drag))
            co_return;

        // The deadline goes; this very task ends on its own.
        session.drags().snapshotPrepared();
        if (session.surface()) {
            for (const WorkspaceCapturedWindow& window : images.windows)
                session.surface()->snapshotImages.insert_or_assign(window.target.pane, paneImage(window));
            session.surface()->setNeedsDisplay();
        }
        if (session.panel())
            session.panel()->setLevel(draggingLevel);
        drag->presentShields(std::move(images.windows), std::move(images.backgrounds));
        drag->phase = WorkspaceSnapshotDrag::Phase::dragging;
        // The panel jumps to where the pointer has taken it meanwhile.
        session.layout() = drag->destination;
        session.updateSurface();
        if (session.panel())
            session.panel()->orderFront();
        logNotice(lcWorkspaceSession(), "snapshot-drag visible trace=%1 prepare_ms=%2", drag->trace,
                  (session.services().clock->uptime() - drag->startedAt) * 1000);
        if (drag->released)
            WorkspaceSessionSnapshotDragFlow::releaseSnapshotDrag(session, drag);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }

    const WorkspaceSessionErrorText::SystemError error = WorkspaceSessionErrorText::systemError(failure);
    sorvan::logError(lcWorkspaceSession(), "snapshot-drag prepare-failed trace=%1 domain=%2 code=%3 details=%4",
                     drag->trace, error.domain, error.code, error.userInfo);
    if (!session.drags().isCurrentSnapshot(drag))
        co_return;
    session.layout() = drag->start;
    session.endSnapshotDrag(drag);
    if (!isCancellation(failure))
        session.logError(failure);
}
// Cancels a drag whose pictures are not shown 3 s after it began.
Task<void> runSnapshotDeadline(WorkspaceSessionController& session, std::shared_ptr<WorkspaceSnapshotDrag> drag)
{
    try {
        co_await session.services().clock->sleep(prepareDeadline);
    } catch (...) {
        // Cancelled: the pictures came in time, or the drag ended.
        co_return;
    }
    if (!session.drags().isCurrentSnapshot(drag) || drag->phase != WorkspaceSnapshotDrag::Phase::preparing)
        co_return;
    WorkspaceSessionSnapshotDragFlow::cancelSnapshotDrag(session);
    session.setStatus(L10n::text(L10n::message("拖动截图准备超过 3 秒，已取消本次移动。请重试；日志保留了截图阶段。")),
                      true);
    sorvan::logError(lcWorkspaceSession(), "snapshot-drag capture-timeout trace=%1", drag->trace);
}

} // namespace

// A `move` drag's start while the Scene holds windows: refused without the permission to
// record the screen or with panes no longer kept aligned; otherwise the drag is made and
// its pictures prepared under a 3 s deadline. `point` in screen points.
void WorkspaceSessionSnapshotDragFlow::beginSnapshotDrag(WorkspaceSessionController& session,
                                                         const WorkspacePoint& point)
{
    const bool permitted =
        session.drags().snapshotCapture() && session.services().screenCapture->preflightScreenCaptureAccess();
    if (!permitted) {
        if (session.surface())
            session.surface()->dragging.reset();
        session.setStatus(
            L10n::text(L10n::message(
                "截图拖动需要屏幕录制权限：请在系统设置 → 隐私与安全性中允许 Sorvan，授权后重新打开应用。")),
            true);
        // The system asks the user at most once per session.
        if (session.services().screenCapture && session.drags().firstCapturePermissionRequest()) {
            // A strand of its own: the actors' executor may be a pool, and tasks run on serial ones.
            spawn(asio::make_strand(session.services().actors), requestCaptureAccess(session.services().screenCapture));
        }
        return;
    }
    if (!session.members().suspended().empty()) {
        if (session.surface())
            session.surface()->dragging.reset();
        session.setStatus(L10n::text(L10n::message("请先从场景菜单选择“重新贴合”，再拖动整个场景。")), true);
        return;
    }

    session.abandonDragIn();
    const auto drag = std::make_shared<WorkspaceSnapshotDrag>(
        session.layout(), point, *session.services().clock,
        std::make_shared<WorkspaceShieldPanels>(session.services().screenMapping, session.services().ownPanels));
    session.operation().begin();
    session.drags().setSnapshotDrag(drag, session.operation().ticket());
    session.drags().setDragStart(WorkspaceSessionDrags::DragStart{point, session.layout(), WorkspaceDrag::move()});
    session.setStatus(QString(), false);
    session.updateSurface();
    logNotice(lcWorkspaceSession(), "snapshot-drag began trace=%1 windows=%2", drag->trace,
              static_cast<long long>(session.members().size()));

    std::vector<WorkspaceCaptureScreen> screens = captureScreens(session.services());
    std::set<std::uint32_t> ownWindows = ownWindowNumbers(session);
    const std::shared_ptr<WorkspaceSessionController> self = session.shared_from_this();
    TaskHandle<void> prepare =
        spawn(session.services().main.executor(),
              keepingAlive(self, prepareSnapshotDrag(session, drag, point, std::move(screens), std::move(ownWindows))));
    TaskHandle<void> deadline =
        spawn(session.services().main.executor(), keepingAlive(self, runSnapshotDeadline(session, drag)));
    session.drags().trackSnapshotTasks(std::move(prepare), std::move(deadline));
}

// Each report of the drag: the destination follows the pointer, the panel too once the
// pictures show; the release places the Scene (at once, or when the pictures appear).
void WorkspaceSessionSnapshotDragFlow::movePanelWithDrag(WorkspaceSessionController& session,
                                                         const std::shared_ptr<WorkspaceSnapshotDrag>& drag,
                                                         WorkspaceDragPhase phase, const WorkspacePoint& point)
{
    if (!drag || drag->phase == WorkspaceSnapshotDrag::Phase::placing)
        return;
    const WorkspacePoint origin{point.x + drag->start.frame.minX() - drag->startPoint.x,
                                point.y + drag->start.frame.minY() - drag->startPoint.y};
    drag->destination.frame.origin = origin;

    if (phase == WorkspaceDragPhase::ended) {
        drag->released = true;
        session.drags().setDragStart(std::nullopt);
        // While preparing, the release waits for the pictures.
        if (drag->phase == WorkspaceSnapshotDrag::Phase::dragging)
            WorkspaceSessionSnapshotDragFlow::releaseSnapshotDrag(session, drag);
        return;
    }
    // While preparing only the destination follows; no window moves either way.
    if (drag->phase != WorkspaceSnapshotDrag::Phase::dragging)
        return;
    session.layout() = drag->destination;
    if (session.panel()) {
        session.group().setUpdatingFrame(true);
        session.panel()->setFrame(WorkspaceRect(origin, session.panel()->frame().size));
        session.group().setUpdatingFrame(false);
    }
}

// Before the windows move: the Scene back where the drag began; while placing: the
// placement is cancelled and moves the windows back itself.
void WorkspaceSessionSnapshotDragFlow::cancelSnapshotDrag(WorkspaceSessionController& session)
{
    const std::shared_ptr<WorkspaceSnapshotDrag> drag = session.drags().snapshotDrag();
    if (!drag)
        return;
    if (drag->phase == WorkspaceSnapshotDrag::Phase::placing) {
        // The placement moves the windows back and ends the drag itself.
        if (session.drags().snapshotPlacementTask())
            session.drags().snapshotPlacementTask()->cancel();
        return;
    }
    session.layout() = drag->start;
    session.endSnapshotDrag(drag);
    logNotice(lcWorkspaceSession(), "snapshot-drag cancelled-before-move trace=%1", drag->trace);
}

void WorkspaceSessionController::endSnapshotDrag(const std::shared_ptr<WorkspaceSnapshotDrag>& drag)
{
    if (!drag || !drags_.isCurrentSnapshot(drag))
        return;
    // Held apart: the drag being ended may be the caller's own reference.
    const std::shared_ptr<WorkspaceSnapshotDrag> ending = drag;
    const std::uint64_t ticket = drags_.endSnapshotDrag();
    if (panels_.surface())
        panels_.surface()->dragging.reset();
    // A close that took the session over meanwhile keeps `busy`.
    operation_.finish(ticket);
    // The panels reach their final frames while the shields still hide the windows; drawn at
    // once only if a change is still waiting to be drawn, as moving the panel needs no paint.
    updateSurface();
    if (panels_.surface())
        panels_.surface()->displayIfNeeded();
    ending->removeShields();
    // The pictures lie where the windows now are: the panes may show them a turn of the
    // event loop longer, so the paint without them waits for it rather than holding it up.
    if (panels_.surface()) {
        panels_.surface()->snapshotImages.clear();
        panels_.surface()->setNeedsDisplay();
    }
    updateSurface();
    // The windows keep their stacking and activation: nothing is raised or activated here.
    if (panels_.panel())
        panels_.panel()->setLevel(restingLevel);
    logNotice(lcWorkspaceSession(), "snapshot-drag ended trace=%1 handoff=preserve-window-order", ending->trace);
}

} // namespace sorvan
