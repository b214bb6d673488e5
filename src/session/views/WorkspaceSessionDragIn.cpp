#include "session/views/WorkspaceSessionController.h"

#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceOriginConstraint.h"
#include "platform/Accessibility.h"
#include "platform/MouseState.h"
#include "platform/ScreenList.h"
#include "platform/SystemWorkspace.h"
#include "platform/WindowList.h"
#include "session/pipeline/WorkspaceWindowUnderPoint.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSessionDesktop.h"
#include "session/views/WorkspaceSessionErrorText.h"
#include "session/views/WorkspaceSessionTasks.h"
#include "session/views/WorkspaceSessionTickFlow.h"
#include "session/views/WorkspaceSurface.h"
#include "system/windows/WorkspaceWindowAccess.h"
#include "system/windows/records/WorkspaceControlError.h"

#include <QLabel>

#include <algorithm>
#include <cmath>
#include <vector>

namespace sorvan {

namespace {

using WorkspaceSessionTasks::keepingAlive;

// How a window dragged over the panel is told from a click, a resize or a window that does
// not follow the pointer.
constexpr double minimumTravel = 8;
constexpr double sizeTolerance = 2;
constexpr double followTolerance = 24;
// The part of the panel a window can be dropped on: inside a 10 pt margin and below the
// 48 pt title strip (layout coordinates).
constexpr double paneAreaMargin = 10;
constexpr double paneAreaTop = 58;
// The size assumed for the window of a new pane beside an occupied one.
constexpr WorkspaceSize newWindowMinimum{400, 220};

// Whether a frame read of the candidate shows it dragged with the pointer over the panel.
bool followsThePointer(const WorkspaceRect& frame, const WorkspaceRect& before, const WorkspacePoint& pointer,
                       const WorkspacePoint& pressedAt)
{
    const double dx = frame.minX() - before.minX();
    const double dy = frame.minY() - before.minY();
    // Written so that a NaN anywhere fails every test.
    return std::hypot(dx, dy) >= minimumTravel && std::abs(frame.width() - before.width()) <= sizeTolerance
        && std::abs(frame.height() - before.height()) <= sizeTolerance
        && std::abs(dx - (pointer.x - pressedAt.x)) <= followTolerance
        // The pointer's y grows upwards, the window's downwards.
        && std::abs(dy + (pointer.y - pressedAt.y)) <= followTolerance;
}

bool inPaneArea(const WorkspacePoint& point, const WorkspaceSize& frame)
{
    return point.x >= paneAreaMargin && point.x < frame.width - paneAreaMargin && point.y >= paneAreaMargin
        && point.y < frame.height - paneAreaTop;
}

// The height of the first screen's frame; 0 without screens.
double primaryScreenHeight(const WorkspaceSessionServices& services)
{
    const std::vector<platform::Screen> screens = services.screens->screens();
    return screens.empty() ? 0 : screens.front().frame.height();
}

// Whether the panel lets the pointer through at `point` (screen points) to what lies below.
bool letsPointerThrough(WorkspaceSessionController& session, const WorkspacePoint& point)
{
    return session.panel() && session.panel()->ignoresMouseEvents() && session.layout().frame.contains(point);
}

// The frontmost window of another application at the point (window-server coordinates) in
// the window server's order, looking through Sorvan's own panels; none without the window
// list, or over no regular application's window.
Task<std::optional<WorkspaceWindow>> windowThroughPanel(WorkspaceSessionController& session,
                                                        WorkspacePoint accessibilityPoint)
{
    const std::optional<platform::Value> list = session.services().windowList
        ? session.services().windowList->copyWindowInfo(platform::WindowListOption::onScreenOnly
                                                        | platform::WindowListOption::excludeDesktopElements)
        : std::nullopt;
    const std::optional<WorkspaceListedWindow> listed = list
        ? workspaceWindowUnderPoint(*list, accessibilityPoint, session.services().ownProcessIdentifier)
        : std::nullopt;
    // A press on a window of the Scene's own is no drag-in: known without listing its windows.
    if (!listed || std::ranges::any_of(session.members().attachments(), [&](const auto& entry) {
            return entry.second.exactWindowID == listed->number && entry.second.id.pid == listed->ownerPID;
        }))
        co_return std::nullopt;
    const std::optional<platform::RunningApplication> running = session.services().workspace
        ? session.services().workspace->runningApplication(listed->ownerPID)
        : std::nullopt;
    // As the hit test: only a regular application's window can join.
    if (!running || !running->bundleIdentifier
        || running->activationPolicy != platform::ApplicationActivationPolicy::regular)
        co_return std::nullopt;
    const WorkspaceApplication application{*running->bundleIdentifier,
                                           running->localizedName.value_or(*running->bundleIdentifier)};
    auto read = [application, pid = listed->ownerPID](WorkspaceWindowAccess& access) {
        return access.windows(application, pid, false);
    };
    const std::vector<WorkspaceWindow> windows = co_await session.windowAccess()->isolated(std::move(read));
    const auto found = std::ranges::find(windows, std::optional(listed->number), &WorkspaceWindow::exactWindowID);
    logInfo(lcWorkspaceSession(), "drag-in: window=%1 pid=%2 under the panel%3", listed->number, listed->ownerPID,
            found == windows.end() ? QStringLiteral(" not found") : QString());
    co_return found == windows.end() ? std::nullopt : std::optional(*found);
}

// The window under the press (window-server coordinates) becomes the candidate if the
// press is still current and held, and the window available and not in the Scene yet.
Task<void> readDragCandidate(WorkspaceSessionController& session, WorkspacePoint accessibilityPoint,
                             std::int64_t generation, WorkspacePoint pressedAt)
{
    try {
        std::optional<WorkspaceWindow> window = co_await session.windowAccess()->window(accessibilityPoint);
        // The hit test stops at Sorvan's own panels; where the panel lets the pointer through
        // to the window below, that window is the one pressed.
        if (!window && session.drags().isCurrent(generation) && session.drags().buttonDown()
            && letsPointerThrough(session, pressedAt))
            window = co_await windowThroughPanel(session, accessibilityPoint);
        const bool attached = window && session.members().paneOf(window->id);
        if (window && session.drags().buttonDown() && !window->unavailableReason && !attached)
            session.drags().offerCandidate(generation, WorkspaceSessionDrags::ExternalDrag{*window, pressedAt});
    } catch (...) {
        sorvan::logError(lcWorkspaceSession(), "drag candidate: %1",
                         WorkspaceSessionErrorText::description(std::current_exception()));
    }
    // A fresh press has its own read by now: that handle is not this read's to clear.
    if (session.drags().isCurrent(generation))
        session.drags().endCandidateRead();
}

// The pane is in the layout, holds no window and is saved for no other application.
bool paneAccepts(WorkspaceSessionController& session, const QUuid& pane, const QString& bundleIdentifier)
{
    const std::vector<QUuid> panes = session.layout().root ? session.layout().root->paneIDs() : std::vector<QUuid>{};
    return std::ranges::find(panes, pane) != panes.end()
        && session.members().acceptsApplication(pane, bundleIdentifier);
}

// The preview of where the window would go while the button is held; on release, the
// window handed to attachWindow. A window that does not follow the pointer over the pane
// area shows nothing, and on release ends the drag-in.
void finishExternalDrag(WorkspaceSessionController& session, const WorkspaceSessionDrags::ExternalDrag& candidate,
                        std::int64_t generation, const WorkspaceRect& frame, WorkspacePoint pointer, bool down)
{
    if (!session.drags().isCurrent(generation))
        return;

    // No preview while held; on release the drag-in ends.
    const auto nothingHere = [&session, down] {
        session.updateDropPreview();
        session.updateSurface();
        if (!down)
            session.abandonDragIn();
        session.drags().endCandidateRead();
    };
    const WorkspacePoint local{pointer.x - session.layout().frame.minX(), pointer.y - session.layout().frame.minY()};
    if (!followsThePointer(frame, candidate.window.bounds, pointer, candidate.point)
        || !inPaneArea(local, session.layout().frame.size)) {
        nothingHere();
        return;
    }

    // Refused before any preview promises the window a place, in the words the attach would use.
    if (const std::optional<QString> refusal = WorkspaceSessionDesktop::joinRefusal(session, candidate.window)) {
        const WorkspaceWindowID& id = candidate.window.id;
        const QString text = WorkspaceSessionErrorText::report(std::make_exception_ptr(
            WorkspaceControlError(L10n::text(L10n::message("加入窗口")), id.application, std::nullopt, *refusal)));
        if (!session.surface() || session.surface()->status()->text() != text) {
            logInfo(lcWorkspaceSession(), "drag-in refused app=%1 pid=%2 token=%3: %4", id.application.rawValue, id.pid,
                    id.windowID, *refusal);
            session.setStatus(text, true);
        }
        nothingHere();
        return;
    }

    std::optional<WorkspaceDrop> drop = session.layout().dropTarget(local, std::nullopt);
    std::optional<QUuid> target;
    if (drop && drop->placement == WorkspacePlacement::center) {
        if (paneAccepts(session, drop->target, candidate.window.id.application.rawValue))
            target = drop->target;
        else
            drop->placement = session.layout().preferredPlacement(newWindowMinimum, drop->target,
                                                                  session.visibleFrame(session.layout().frame));
    }

    if (down) {
        WorkspaceLayout proposed = session.layout();
        QUuid receiving = session.drags().dragInPane();
        if (target)
            receiving = *target;
        else
            proposed.insertPane(session.drags().dragInPane(), drop ? std::optional<QUuid>(drop->target) : std::nullopt,
                                drop ? drop->placement : WorkspacePlacement::right);
        // A window dragged in answers the picker's question another way: the picker goes.
        if (const std::shared_ptr<WorkspaceApplicationPicking> open = std::exchange(session.picker(), nullptr))
            open->close();
        if (constrainOrigin(proposed.frame, session.visibleFrame(proposed.frame))) {
            session.drags().setPreview(proposed);
            session.drags().setPreviewPane(receiving);
            // Only the pane receiving the window now names it: one it left behind shows its own again.
            session.drags().setPreviewTitles(
                {{receiving, WorkspacePanePresentation{candidate.window.id.application.title, std::nullopt}}});
        } else {
            session.updateDropPreview();
        }
        session.updateSurface();
        if (session.panel()) {
            session.panel()->setIgnoresMouseEvents(true);
            session.panel()->setLevel(1);
        }
    } else {
        session.abandonDragIn();
        // No check that the preview fitted: the attach fits the Scene to its screen itself.
        session.attachWindow(candidate.window.id, drop, candidate.window, target);
    }
    session.drags().endCandidateRead();
}

// The candidate's frame now, judged with the pointer and the button of the tick that
// started the read. A failure ends the current drag-in; a failure of a drag-in that is
// over is only logged.
Task<void> readExternalDrag(WorkspaceSessionController& session, WorkspaceSessionDrags::ExternalDrag candidate,
                            std::int64_t generation, WorkspacePoint pointer, bool down)
{
    std::optional<WorkspaceRect> frame;
    std::exception_ptr failure;
    try {
        auto read = [id = candidate.window.id](WorkspaceWindowAccess& access) {
            return std::optional<WorkspaceRect>(access.frame(id, access.resolveElement(id)));
        };
        frame = co_await session.windowAccess()->isolated(std::move(read));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        finishExternalDrag(session, candidate, generation, *frame, pointer, down);
        co_return;
    }
    if (!session.drags().isCurrent(generation)) {
        // The drag-in it was read for is over: its window is no longer the one dragged.
        logInfo(lcWorkspaceSession(), "drag-in: stale frame read failed: %1",
                WorkspaceSessionErrorText::description(failure));
        co_return;
    }
    session.logError(failure);
    session.abandonDragIn();
    session.drags().endCandidateRead();
}

} // namespace

namespace WorkspaceSessionTickFlow {

void trackExternalDrag(WorkspaceSessionController& session)
{
    const WorkspaceSessionServices& services = session.services();
    WorkspaceSessionDrags& drags = session.drags();
    const std::uint32_t buttons = services.mouseState ? services.mouseState->pressedMouseButtons() : 0;
    const bool down = (buttons & platform::MouseState::leftButton) != 0;
    const bool wasDown = drags.sampleButton(down);
    // What a release found tells whether it could end in an attach.
    if (wasDown && !down)
        logDebug(lcWorkspaceSession(), "drag-in: release seen candidate=%1", drags.candidate() ? "true" : "false");

    WorkspacePanel* panel = session.panel();
    if (!panel || !panel->isVisible() || panel->isMiniaturized() || session.operation().busy() || drags.dragStart()
        || !session.windowAccess())
        return;
    // The pointer and the permission only where a drag-in can begin or is under way: each is a
    // call to the system, which an idle tick must not pay.
    const auto trusted = [&services] { return !services.accessibility || services.accessibility->isProcessTrusted(); };
    if (down && !wasDown) {
        if (!trusted())
            return;
        const WorkspacePoint pointer = currentPointerLocation(services);
        session.abandonDragIn();
        const WorkspacePoint accessibilityPoint = flipped(pointer, primaryScreenHeight(services));
        drags.startCandidateRead(
            spawn(services.main.executor(),
                  keepingAlive(session.shared_from_this(),
                               readDragCandidate(session, accessibilityPoint, drags.generation(), pointer))));
        return;
    }
    if (!drags.candidate() || drags.candidateRead() || !trusted())
        return;
    const WorkspacePoint pointer = currentPointerLocation(services);
    drags.startCandidateRead(
        spawn(services.main.executor(),
              keepingAlive(session.shared_from_this(),
                           readExternalDrag(session, *drags.candidate(), drags.generation(), pointer, down))));
}

} // namespace WorkspaceSessionTickFlow

} // namespace sorvan
