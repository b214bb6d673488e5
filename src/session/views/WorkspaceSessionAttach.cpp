#include "session/views/WorkspaceSessionController.h"

#include "foundation/CancellationError.h"
#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceLayoutMetrics.h"
#include "model/WorkspaceOriginConstraint.h"
#include "session/views/WorkspaceSessionDesktop.h"
#include "session/views/WorkspaceSessionErrorText.h"
#include "session/views/WorkspaceSessionTasks.h"
#include "system/windows/WorkspaceWindowAccess.h"

#include <algorithm>
#include <vector>

namespace sorvan {

namespace {

// What an attach was asked to do.
struct AttachRequest {
    WorkspaceWindowID window;
    std::optional<WorkspaceDrop> drop;
    std::optional<WorkspaceWindow> knownWindow;
    std::optional<QUuid> pane;
};

// What one attach has worked out so far; the undo reads it.
struct AttachRun {
    AttachRequest request;
    WorkspaceLayout before;
    std::optional<QUuid> selectedBefore;
    std::optional<WorkspaceLayout> appliedBefore;
    QUuid target;
    WorkspacePlacement placement = WorkspacePlacement::center;
    std::optional<WorkspaceLayout> proposed; // before, with the new pane when one was added
    std::optional<WorkspaceWindow> recorded; // set when the window was recorded in its pane
    bool committed = false;                  // the pass succeeded and its layout was kept
    std::uint64_t closes = 0;                // the session's closes when the attach began
};

Task<WorkspaceWindow> inspect(const std::shared_ptr<WorkspaceWindowAccess>& access, WorkspaceWindowID window)
{
    // Wrapped: a result crossing executors must be default-constructible.
    auto read = [window = std::move(window)](WorkspaceWindowAccess& actor) {
        return std::optional<WorkspaceWindow>(actor.inspect(window));
    };
    std::optional<WorkspaceWindow> inspected = co_await access->isolated(std::move(read));
    co_return std::move(*inspected);
}

std::vector<QUuid> paneIDs(const WorkspaceLayout& layout)
{
    return layout.root ? layout.root->paneIDs() : std::vector<QUuid>{};
}

// The attached window back where it was when recorded. Seen through when this attach was
// cancelled too: it is the attach's own move undone.
Task<void> moveBack(WorkspaceSessionController& session, const AttachRun& run)
{
    const TaskHandle<void> back = spawn(session.services().main.executor(),
                                        session.windowAccess()->setFrame(run.request.window, run.recorded->bounds));
    co_await WorkspaceSessionTasks::valueDespiteCancellation(back);
}

// After a failed attach whose window was recorded: the window back, or its pane suspended.
Task<void> undoAttach(WorkspaceSessionController& session, const AttachRun& run, QString failure)
{
    std::exception_ptr moveBackFailure;
    try {
        co_await moveBack(session, run);
    } catch (...) {
        moveBackFailure = std::current_exception();
    }
    if (moveBackFailure) {
        // The window stays in its pane, left alone until the user re-fits the Scene.
        session.members().suspend(run.target);
        session.layout() = *run.proposed;
        session.reportFailure(failure + L10n::text(L10n::message("；恢复原窗口失败："))
                              + WorkspaceSessionErrorText::description(moveBackFailure));
        co_return;
    }
    session.members().release(run.target);
    session.layout() = run.before;
    session.reportFailure(failure);
    if (!run.committed)
        co_return;
    // The pass had squeezed the other windows around the new pane and its layout was kept:
    // give them their room back, or a later restore would put them into the removed pane.
    session.appliedLayout() = run.appliedBefore;
    session.selected() = run.selectedBefore;
    co_await session.applyAndKeep(run.before, run.closes);
}

// An attach that ended after a close took the session over: a window the close could not see
// (its pane was not yet in the Scene's layout) is still recorded; it goes out of the Scene, and
// back where it was when `moved`, so that it can be added again later.
Task<void> forgetAfterClose(WorkspaceSessionController& session, const AttachRun& run, bool moved)
{
    const std::vector<QUuid> panes = paneIDs(session.layout());
    const WorkspaceWindow* held = session.members().window(run.target);
    if (!run.recorded || !held || held->id != run.request.window
        || std::ranges::find(panes, run.target) != panes.end())
        co_return;
    session.members().release(run.target);
    if (!moved)
        co_return;
    try {
        co_await moveBack(session, run);
    } catch (...) {
        sorvan::logError(lcWorkspaceSession(), "attach after the close: the window did not go back: %1",
                         WorkspaceSessionErrorText::logged(std::current_exception()));
    }
}

Task<void> runAttach(WorkspaceSessionController& session, AttachRequest request)
{
    const std::uint64_t closes = session.operation().ticket();
    co_await session.quiesceLiveMoves();
    AttachRun run;
    run.closes = closes;
    run.request = std::move(request);
    run.before = session.layout();
    run.selectedBefore = session.selected();
    run.appliedBefore = session.appliedLayout();
    const std::vector<QUuid> panesBefore = paneIDs(session.layout());
    const WorkspaceWindowID& id = run.request.window;
    if (run.request.pane) {
        run.target = *run.request.pane;
    } else {
        const auto saved = std::ranges::find_if(panesBefore, [&](const QUuid& pane) {
            const auto application = session.members().savedApplications().find(pane);
            return !session.members().holds(pane) && application != session.members().savedApplications().end()
                && application->second.rawValue == id.application.rawValue;
        });
        run.target = saved != panesBefore.end() ? *saved : QUuid::createUuid();
    }

    std::optional<QString> failure;
    std::exception_ptr failureError;
    try {
        const WorkspaceWindow window = co_await inspect(session.windowAccess(), id);
        if (const std::optional<QString> refusal = WorkspaceSessionDesktop::joinRefusal(session, window)) {
            // The panel names the application and the reason; the window's number is for the log.
            logInfo(lcWorkspaceSession(), "attach refused pane=%1 app=%2 pid=%3 token=%4: %5",
                    run.target.toString(QUuid::WithoutBraces), id.application.rawValue, id.pid, id.windowID, *refusal);
            throw WorkspaceControlError(L10n::text(L10n::message("加入窗口")), id.application, std::nullopt, *refusal);
        }

        const auto inLayout = [&](const QUuid& pane) { return std::ranges::find(panesBefore, pane) != panesBefore.end(); };
        const bool newPane = !inLayout(run.target);
        // A pane that left the layout cannot be a neighbour: inserting beside it would leave the
        // new pane alone in the layout.
        std::optional<QUuid> beside;
        if (run.request.drop && inLayout(run.request.drop->target))
            beside = run.request.drop->target;
        else if (session.selected() && inLayout(*session.selected()))
            beside = session.selected();
        else if (!panesBefore.empty())
            beside = panesBefore.back();
        const bool sideChosenHere = !run.request.drop || run.request.drop->placement == WorkspacePlacement::center;
        run.placement = sideChosenHere
            ? session.layout().preferredPlacement(WorkspaceLayoutMetrics::defaultMinimumWindowSize, beside,
                                                  session.visibleFrame(session.layout().frame))
            : run.request.drop->placement;
        WorkspaceLayout proposed = run.before;
        if (newPane) {
            proposed.insertPane(run.target, beside, run.placement);
            // A Scene that grew keeps to its screen: moved back onto it where it still fits
            // (one that does not fit is refused by the pass).
            constrainOrigin(proposed.frame, session.visibleFrame(proposed.frame));
        }
        run.proposed = proposed;
        // A close that took the session over meanwhile has put back the windows it knew: this
        // one was not among them and stays where it is.
        const bool owns = co_await session.operation().stillOwns(closes, "attach");
        if (!owns)
            co_return;
        WorkspaceWindow recorded = run.request.knownWindow ? *run.request.knownWindow : window;
        if (!session.members().attach(run.target, recorded)) {
            logInfo(lcWorkspaceSession(), "attach dropped pane=%1: the window or its pane was taken meanwhile",
                    run.target.toString(QUuid::WithoutBraces));
            session.finishOperation(closes);
            co_return;
        }
        run.recorded = std::move(recorded);
        // A new member is looked at by the next check, changed window server or not.
        session.memberChecks().forgetChange();
        session.members().setActualBounds(run.target, window.bounds);
        std::optional<WorkspacePaneInsertion> insertion;
        if (newPane && sideChosenHere)
            insertion = WorkspacePaneInsertion{run.target, beside, run.before};

        const WorkspaceLayout applied =
            co_await session.applyLayout(std::move(proposed), std::move(insertion), run.target);
        if (session.operation().closedSince(closes)) {
            logInfo(lcWorkspaceSession(), "attach ended after the close pane=%1", run.target.toString(QUuid::WithoutBraces));
            co_await forgetAfterClose(session, run, true);
            co_return;
        }
        session.layout() = applied;
        session.appliedLayout() = applied;
        session.selected() = run.target;
        run.committed = true;
        if (session.hooks().onAttach) {
            const auto hook = session.hooks().onAttach;
            const WorkspaceWindow fresh = co_await inspect(session.windowAccess(), id);
            co_await hook(run.target, fresh, session.layout());
        }
    } catch (...) {
        failureError = std::current_exception();
        failure = WorkspaceSessionErrorText::description(failureError);
    }
    if (session.operation().closedSince(closes)) {
        logInfo(lcWorkspaceSession(), "attach ended after the close pane=%1: %2",
                run.target.toString(QUuid::WithoutBraces), failure.value_or(QStringLiteral("attached")));
        // A failed pass put the window back itself; a cancelled one left that to the close.
        co_await forgetAfterClose(session, run, isCancellation(failureError));
        co_return;
    }
    if (isCancellation(failureError) && run.recorded && session.members().holds(run.target)) {
        // The close that cancelled this attach puts the window back with the others: its pane
        // is shown to it, and nothing is reported, the Scene is closing.
        logInfo(lcWorkspaceSession(), "attach cancelled pane=%1", run.target.toString(QUuid::WithoutBraces));
        session.layout() = *run.proposed;
        session.finishOperation(closes);
        co_return;
    }
    if (!failure) {
        logInfo(lcWorkspaceSession(), "attached pane=%1 app=%2 pid=%3 placement=%4",
                run.target.toString(QUuid::WithoutBraces), id.application.rawValue, id.pid, rawValue(run.placement));
        session.setStatus(QString(), false);
    } else {
        if (run.recorded && session.members().holds(run.target))
            co_await undoAttach(session, run, *failure);
        else
            session.reportFailure(*failure);
    }
    session.finishOperation(closes);
}

} // namespace

void WorkspaceSessionController::attachWindow(const WorkspaceWindowID& window, std::optional<WorkspaceDrop> drop,
                                              std::optional<WorkspaceWindow> knownWindow, std::optional<QUuid> pane)
{
    if (operation_.busy())
        return;
    if (!members_.admits(window, pane))
        return;
    abandonDragIn();
    operation_.begin();
    updateSurface();
    operation_.track(
        spawn(services_.main.executor(),
              WorkspaceSessionTasks::keepingAlive(
                  shared_from_this(),
                  runAttach(*this, AttachRequest{window, std::move(drop), std::move(knownWindow), std::move(pane)}))));
}

void WorkspaceSessionController::abandonDragIn()
{
    drags_.abandonDragIn();
    updateDropPreview();
}

void WorkspaceSessionController::reportFailure(const QString& text)
{
    sorvan::logError(lcWorkspaceSession(), "%1", text);
    setStatus(text, true);
}

} // namespace sorvan
