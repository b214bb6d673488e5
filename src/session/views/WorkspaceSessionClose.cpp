// Closing a Scene: the confirmation sheet, closing with or without the windows, returning
// every window to where it came from, and the teardown.

#include "session/views/WorkspaceSessionController.h"

#include "foundation/CancellationError.h"
#include "foundation/CheckedConversion.h"
#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "foundation/QuitBounds.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "platform/ScreenMapping.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSessionApplicationsFlow.h"
#include "session/views/WorkspaceSessionErrorText.h"
#include "session/views/WorkspaceSessionMenus.h"
#include "session/views/WorkspaceSessionTasks.h"
#include "system/windows/WorkspaceWindowAccess.h"
#include "views/AlertChrome.h"
#include "views/WindowLevel.h"
#include "views/theme/SorvanFocusRing.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <chrono>

namespace sorvan {

using namespace std::chrono_literals;

namespace {

// The sheet's answers, numbered as the first, second and third button of an alert.
constexpr int keepWindowsResponse = 1000;
constexpr int closeWindowsResponse = 1001;
constexpr int cancelResponse = 1002;

// How long closing waits for a cancelled operation to end, and for a snapshot placement to
// place the windows before it is cancelled.
constexpr auto operationEndBound = WorkspaceSessionOperation::operationEndBound;
constexpr auto placementEndBound = 3s;
// Of the time a quit gives the close, ending what runs may take this much together, and the
// live moves' quiet operationEndBound more: the rest is for putting the windows back.
constexpr auto operationsShare = 6s;
static_assert(operationsShare + operationEndBound < quitBounds::liveSceneClose / 2,
              "a quit's close keeps most of its time for putting the windows back");

using WorkspaceSessionTasks::milliseconds;
using WorkspaceSessionTasks::waitForEnd;
using WorkspaceSessionTasks::within;

// Closing's first steps (for a close the person chose, or the quit's): the launch cancelled and awaited, the picker closed, the current
// operation cancelled, a snapshot placement awaited; each wait bounded, and none past
// `deadline` (clock uptime).
Task<void> endOperationsForClose(WorkspaceSessionController& session, double deadline,
                                 WorkspaceSessionApplicationsFlow::LaunchStop reason)
{
    Clock& clock = *session.services().clock;
    WorkspaceSessionApplicationsFlow::reportLaunchStop(session, reason);
    co_await session.operation().endLaunch(deadline);
    if (session.picker()) {
        session.picker()->close();
        session.picker().reset();
    }
    session.cancelCurrentOperation();
    if (session.drags().snapshotPlacementTask()) {
        // The placement puts the windows where they belong; one that takes too long is
        // cancelled, and then moves them back to where they were photographed.
        const TaskHandle<void> placing = *session.drags().snapshotPlacementTask();
        bool ended = co_await waitForEnd(placing, clock, within(clock, placementEndBound, deadline));
        if (!ended) {
            placing.cancel();
            ended = co_await waitForEnd(placing, clock, within(clock, operationEndBound, deadline));
        }
        if (!ended)
            sorvan::logError(lcWorkspaceSession(), "close: the snapshot placement still runs; closing goes on");
    }
}

// Every close's start: the operations ended or awaited, then `busy` held and the live
// moves quiet.
Task<void> takeOverForClose(WorkspaceSessionController& session,
                            WorkspaceSessionApplicationsFlow::LaunchStop reason =
                                WorkspaceSessionApplicationsFlow::LaunchStop::closed)
{
    session.operation().beginClosing();
    const double deadline = session.services().clock->uptime() + std::chrono::duration<double>(operationsShare).count();
    co_await endOperationsForClose(session, deadline, reason);
    // The sheet's answer may come in the turn an attach starts: it ends first, or it would
    // bring back on screen a session already torn down.
    co_await session.operation().awaitRunningOperation(deadline);
    // From here the close holds the session: what an operation still running finishes later
    // changes nothing.
    session.operation().takeOver();
    // Nothing may attach or detach while the moves in flight end.
    const TaskHandle<void> quieting =
        spawn(session.services().main.executor(),
              WorkspaceSessionTasks::keepingAlive(session.shared_from_this(), session.quiesceLiveMoves()));
    const bool quiet = co_await waitForEnd(quieting, *session.services().clock, operationEndBound);
    if (!quiet) {
        // Left running, its late end would forget whatever presentation runs by then.
        quieting.cancel();
        sorvan::logError(lcWorkspaceSession(), "close: the live moves did not end within %1 ms; closing goes on",
                         milliseconds(operationEndBound));
    }
}

// closeSession's second half: pane by pane, each window back to its recorded minimised
// state and frame and out of the Scene; one that cannot go back stays. A cancellation ends
// it with CancellationError.
Task<void> putWindowsBack(WorkspaceSessionController& session)
{
    const std::vector<QUuid> panes = session.layout().root ? session.layout().root->paneIDs() : std::vector<QUuid>{};
    for (const QUuid& pane : panes) {
        const auto attached = session.members().attachments().find(pane);
        if (attached == session.members().attachments().end())
            continue;
        const WorkspaceWindow recorded = attached->second;
        const WorkspaceWindowID id = recorded.id;
        // The close decides the window's minimised state from here: the group's no longer holds.
        session.members().unmarkMinimizedByGroup(pane);
        std::optional<WorkspaceWindow> fresh;
        std::exception_ptr failure;
        try {
            auto inspect = [id](WorkspaceWindowAccess& actor) {
                return std::optional<WorkspaceWindow>(actor.inspect(id));
            };
            fresh = co_await session.windowAccess()->isolated(std::move(inspect));
        } catch (...) {
            failure = std::current_exception();
        }
        // A cancelled close is no failure of the window's.
        if (isCancellation(failure))
            std::rethrow_exception(failure);
        if (failure) {
            // A window whose process quit, or that is confirmed gone, has nowhere to go back to.
            const std::optional<std::uint32_t> number = recorded.exactWindowID;
            auto isGone = [id, number, failure](WorkspaceWindowAccess& actor) {
                return actor.isWindowGone(id, number, failure);
            };
            const bool gone = co_await session.windowAccess()->isolated(std::move(isGone));
            if (gone)
                session.releasePane(pane);
            else
                session.logError(failure);
            continue;
        }
        try {
            if (recorded.minimized && (!fresh->minimized || *fresh->minimized != *recorded.minimized))
                co_await session.windowAccess()->setMinimized(*recorded.minimized, id, std::nullopt);
            co_await session.windowAccess()->setFrame(id, recorded.bounds);
        } catch (...) {
            failure = std::current_exception();
        }
        if (isCancellation(failure))
            std::rethrow_exception(failure);
        if (failure) {
            session.logError(failure);
            // Left where the failed move put it, until a re-fit: no move of someone else's.
            session.members().suspend(pane);
            continue;
        }
        session.releasePane(pane);
    }
}

void tearDown(WorkspaceSessionController& session)
{
    session.members().clear();
    session.selected().reset();
    session.operation().finishClose();
    if (session.panel())
        session.panel()->orderOut();
    if (session.backdrop())
        session.backdrop()->orderOut();
    session.removeMonitors();
    session.updateSurface();
}

// Closes the Scene and leaves its windows where they are: the panels go, the session's
// state is emptied and its monitors removed; showing it again brings the panels back.
Task<void> closeKeepingWindows(WorkspaceSessionController& session)
{
    co_await takeOverForClose(session);
    tearDown(session);
}

// Shows one of the close's alerts over the middle of the panel as the person sees it (the
// viewer draws a hosted panel: its widget has no place on the screen), through the window
// model, which keeps it above the other windows and gives it the keys, its focus ringed.
void presentOverPanel(WorkspaceSessionController& session, QMessageBox& alert)
{
    // The keys' place in sight, as in every other window of Sorvan's.
    SorvanFocusRing::install(alert);
    // Shown first: a message box takes its size as it shows.
    alert.show();
    std::optional<QPoint> centre;
    if (const WorkspacePanel* panel = session.panel()) {
        const WorkspaceRect frame = panel->frame();
        const auto& mapping = session.services().screenMapping;
        if (mapping && frame.isFinite() && !frame.isEmpty()) {
            const QPointF middle = mapping->toQt({frame.midX(), frame.midY()});
            const auto x = checkedRoundedIntegral<int>(middle.x());
            const auto y = checkedRoundedIntegral<int>(middle.y());
            if (x && y)
                centre = QPoint(*x, *y);
        }
    }
    if (centre) {
        const QSize size = alert.frameGeometry().size();
        alert.move(*centre - QPoint(size.width() / 2, size.height() / 2));
    }
    views::presentWindow(alert);
}

// The windows that "close windows too" could not close, in an alert of its own. Held by the
// panel it was closed from, so that it stays above Sorvan's other windows until answered.
QMessageBox* showCloseFailure(WorkspaceSessionController& session, const QStringList& failures)
{
    auto* alert = new QMessageBox(session.panel());
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::NonModal);
    alert->setIcon(QMessageBox::Warning);
    alert->setText(L10n::text(L10n::message("Scene 已关闭，但有窗口没有关闭。请在它的 App 中关闭。")));
    alert->setInformativeText(failures.join(QStringLiteral("\n")));
    alert->setStandardButtons(QMessageBox::Ok);
    views::dressAlert(*alert);
    presentOverPanel(session, *alert);
    return alert;
}

// Closes the Scene together with its windows, as the sheet's second choice says.
Task<void> closeClosingWindows(WorkspaceSessionController& session)
{
    co_await takeOverForClose(session);
    // The alert promised the windows close too: each in pane order, a refusal does not stop
    // the others.
    const WorkspaceLayout& layout = session.layout();
    const std::vector<QUuid> panes = layout.root ? layout.root->paneIDs() : std::vector<QUuid>{};
    QStringList failures;
    for (const QUuid& pane : panes) {
        const auto attached = session.members().attachments().find(pane);
        if (attached == session.members().attachments().end())
            continue;
        std::exception_ptr failure;
        try {
            co_await session.windowAccess()->close(attached->second.id);
        } catch (...) {
            failure = std::current_exception();
        }
        // A cancelled close (a quit, a cancel) is no window's failure: it ends the loop, and
        // the windows not reached yet stay open.
        if (isCancellation(failure))
            std::rethrow_exception(failure);
        if (failure) {
            sorvan::logError(lcWorkspaceSession(), "close windows: %1", WorkspaceSessionErrorText::logged(failure));
            failures.append(WorkspaceSessionErrorText::report(failure));
        }
    }
    tearDown(session);
    // The panel is gone with its status line: an alert says what stayed open.
    if (!failures.isEmpty())
        session.closeAlerts().setFailureAlert(showCloseFailure(session, failures));
}

} // namespace

void WorkspaceSessionController::confirmClose()
{
    // A launch waiting for its window does not hold the close: the close ends it.
    if (!WorkspaceSessionMenus::commandAvailability(*this).close || !panels_.panel())
        return;
    if (QMessageBox* open = closeAlerts_.sheet())
        open->close();
    // A sheet on the panel that answers later: no nested event loop holds the session's tasks.
    auto* alert = new QMessageBox(panels_.panel());
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setIcon(QMessageBox::Warning);
    alert->setText(L10n::text(L10n::message("关闭 Scene「", workspaceName_, "」？")));
    alert->setInformativeText(L10n::text(
        L10n::message("你可以只关闭 Scene 并保留窗口，也可以同时关闭其中的窗口。再次打开 Scene 时，Sorvan 只会启动对应的 App。")));
    QAbstractButton* keep = alert->addButton(L10n::text(L10n::message("保留窗口")), QMessageBox::AcceptRole);
    QAbstractButton* closeAll =
        alert->addButton(L10n::text(L10n::message("同时关闭窗口")), QMessageBox::DestructiveRole);
    alert->addButton(L10n::text(L10n::message("取消")), QMessageBox::RejectRole);
    alert->setDefaultButton(static_cast<QPushButton*>(nullptr));
    const std::weak_ptr<WorkspaceSessionController> weak = weak_from_this();
    QObject::connect(alert, &QMessageBox::buttonClicked, alert, [weak, keep, closeAll](QAbstractButton* button) {
        const int response = button == keep ? keepWindowsResponse
                             : button == closeAll ? closeWindowsResponse
                                                  : cancelResponse;
        if (const auto self = weak.lock())
            self->handleCloseResponse(response);
    });
    views::dressAlert(*alert);
    closeAlerts_.setSheet(alert);
    presentOverPanel(*this, *alert);
}

void WorkspaceSessionController::handleCloseResponse(int response)
{
    std::optional<WorkspaceCloseWindowBehavior> behavior;
    if (response == keepWindowsResponse)
        behavior = WorkspaceCloseWindowBehavior::keepOpen;
    else if (response == closeWindowsResponse)
        behavior = WorkspaceCloseWindowBehavior::close;
    // The answer comes later: an operation started meanwhile (a drag-in) keeps the Scene; a
    // launch still waiting ends with the close.
    if (!behavior || !WorkspaceSessionMenus::commandAvailability(*this).close)
        return;
    if (hooks_.onRequestClose) {
        hooks_.onRequestClose(*behavior);
        return;
    }
    Task<void> close =
        *behavior == WorkspaceCloseWindowBehavior::keepOpen ? closeKeepingWindows(*this) : closeClosingWindows(*this);
    spawn(services_.main.executor(), WorkspaceSessionTasks::keepingAlive(shared_from_this(), std::move(close)));
}

void WorkspaceSessionController::releasePane(const QUuid& pane)
{
    members_.release(pane);
    if (layout_.root)
        layout_.root = layout_.root->removing(pane);
    layout_.minimumWindowSizes.erase(pane);
}

Task<bool> WorkspaceSessionController::closeSession()
{
    const auto self = shared_from_this();
    const std::uint64_t closes = operation_.ticket();
    // A quit past its bound cancels the close: what it left undone goes to the log, and the
    // cancellation on to the quit.
    const char* step = "ending the running operations";
    std::exception_ptr stopped;
    try {
        co_await takeOverForClose(*this, WorkspaceSessionApplicationsFlow::LaunchStop::quit);
        step = "putting the windows back";
        co_await putWindowsBack(*this);
    } catch (...) {
        stopped = std::current_exception();
    }
    if (stopped) {
        QStringList left;
        for (const QUuid& pane : layout_.root ? layout_.root->paneIDs() : std::vector<QUuid>{}) {
            if (const auto attached = members_.attachments().find(pane); attached != members_.attachments().end()) {
                const WorkspaceWindowID& id = attached->second.id;
                left.append(QStringLiteral("%1:%2:%3").arg(id.application.rawValue).arg(id.pid).arg(id.windowID));
            }
        }
        sorvan::logError(lcWorkspaceSession(), "close: %1 while %2; not put back: %3",
                         isCancellation(stopped) ? QStringLiteral("cancelled")
                                                 : WorkspaceSessionErrorText::logged(stopped),
                         step, left.isEmpty() ? QStringLiteral("none") : left.join(QStringLiteral(" ")));
        operation_.endClose(closes);
        updateSurface();
        std::rethrow_exception(stopped);
    }
    operation_.endClose(closes);
    appliedLayout_ = layout_;
    updateSurface();
    co_return members_.empty();
}

void WorkspaceSessionController::removeMonitors()
{
    monitors_.remove();
}

} // namespace sorvan
