#include "session/views/WorkspaceSessionController.h"

#include "foundation/CancellationError.h"
#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "localisation/ArgumentText.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceOriginConstraint.h"
#include "session/pipeline/WorkspaceDragDiagnostics.h"
#include "session/pipeline/WorkspaceLayoutSweep.h"
#include "session/pipeline/WorkspaceLiveMoveQueue.h"
#include "session/pipeline/WorkspaceSessionGeometry.h"
#include "session/views/WorkspaceSessionDesktop.h"
#include "session/views/WorkspaceSessionErrorText.h"
#include "session/views/WorkspaceSessionTasks.h"
#include "system/windows/WorkspaceWindowAccess.h"
#include "system/windows/records/WorkspaceControlError.h"

#include <QStringList>

#include <algorithm>
#include <map>
#include <vector>

namespace sorvan {

namespace {

namespace Sweep = WorkspaceLayoutSweep;
using WorkspaceSessionTasks::waitForEnd;

struct CapturedFrame {
    QUuid pane;
    WorkspaceWindowID window;
    WorkspaceRect frame;
};

// "bundle:pid:token=(x, y, w, h)" of the pane's window as last read back; none for a
// pane without a window or without such a frame.
std::optional<QString> layoutLogEntry(const WorkspaceSessionMembers& members, const QUuid& pane)
{
    const auto attached = members.attachments().find(pane);
    const auto bounds = members.actualBounds().find(pane);
    if (attached == members.attachments().end() || bounds == members.actualBounds().end())
        return std::nullopt;
    const WorkspaceWindowID& id = attached->second.id;
    return QStringLiteral("%1:%2:%3=%4")
        .arg(id.application.rawValue, QString::number(id.pid), QString::number(id.windowID),
             L10n::argumentText(bounds->second));
}

} // namespace

WorkspaceRect WorkspaceSessionController::visibleFrame(const WorkspaceRect& rect) const
{
    return WorkspaceSessionGeometry::visibleFrame(rect, *services_.screens);
}

std::optional<WorkspaceRect> WorkspaceSessionController::accessibilityFrame(const QUuid& pane,
                                                                            const WorkspaceLayout& layout) const
{
    return WorkspaceSessionGeometry::accessibilityFrame(pane, layout, *services_.screens);
}

Task<WorkspaceLayout> WorkspaceSessionController::applyLayout(WorkspaceLayout layout,
                                                              std::optional<WorkspacePaneInsertion> insertion,
                                                              std::optional<QUuid> joining)
{
    std::vector<std::pair<QUuid, WorkspaceWindowID>> entries;
    for (const QUuid& pane : layout.root ? layout.root->paneIDs() : std::vector<QUuid>{}) {
        const auto attached = members_.attachments().find(pane);
        if (attached != members_.attachments().end() && !members_.isSuspended(pane))
            entries.emplace_back(pane, attached->second.id);
    }
    if (entries.empty())
        co_return layout;

    const WorkspaceRect visible = visibleFrame(layout.frame);
    // A Scene too large for its screen is reported against the window joining it, else its first.
    const auto joiningEntry = std::ranges::find(entries, joining, [](const auto& entry) {
        return std::optional(entry.first);
    });
    const std::pair<QUuid, WorkspaceWindowID>& fitSubject =
        joiningEntry != entries.end() ? *joiningEntry : entries.front();
    // Nothing has moved yet: a Scene too large for its screen fails without a restore.
    WorkspaceSessionGeometry::screenFitMessage(layout, fitSubject, visible);

    std::vector<CapturedFrame> captured;
    std::exception_ptr failure;
    try {
        for (const auto& [pane, window] : entries) {
            auto read = [window](WorkspaceWindowAccess& access) {
                return access.frame(window, access.resolveElement(window));
            };
            const WorkspaceRect frame = co_await windowAccess_->isolated(std::move(read));
            captured.push_back({pane, window, frame});
        }

        std::map<QUuid, WorkspaceRect> lastKnown;
        for (const CapturedFrame& each : captured)
            lastKnown[each.pane] = each.frame;
        WorkspaceLayout working = layout;
        bool insertionRearranged = false;
        for (std::size_t sweep = 0;; ++sweep) {
            std::vector<Sweep::Placement> placements;
            bool minimumGrew = false;
            for (const auto& [pane, window] : entries) {
                // Every entry's pane stays in the working layout: it only re-fits, and a re-placed
                // insertion goes back in.
                const std::optional<WorkspaceRect> requested = accessibilityFrame(pane, working);
                if (!requested)
                    continue;
                // Only a close cancels a pass: no window moves under the close putting it back.
                co_await checkCancellation();
                const WorkspaceRect actual =
                    co_await windowAccess_->applyFrame(window, *requested, lastKnown[pane], std::nullopt);
                lastKnown[pane] = actual;
                members_.setActualBounds(pane, actual);
                placements.push_back({pane, window, *requested, actual});

                if (!working.updateMinimumSize(pane, Actual{actual.size}, Requested{requested->size}))
                    continue;
                if (insertion && insertion->pane == pane && !insertionRearranged) {
                    // The side was chosen for the default size: choose it again for the size the
                    // window insists on, from the layout before the insertion.
                    WorkspaceLayout replaced = insertion->previous;
                    replaced.raiseMinimumWindowSizes(working.minimumWindowSizes);
                    const WorkspacePlacement side = replaced.preferredPlacement(
                        working.minimumWindowSizes.at(pane), insertion->beside, visible);
                    replaced.insertPane(pane, insertion->beside, side);
                    replaced.raiseMinimumWindowSizes(working.minimumWindowSizes);
                    working = std::move(replaced);
                    insertionRearranged = true;
                }
                WorkspaceSessionGeometry::screenFitMessage(working, fitSubject, visible);
                constrainOrigin(working.frame, visible);
                logInfo(lcWorkspaceSession(), "minimum pane=%1 requested=%2 actual=%3",
                        pane.toString(QUuid::WithoutBraces), L10n::argumentText(requested->size),
                        L10n::argumentText(actual.size));
                minimumGrew = true;
            }
            switch (Sweep::sweepEnd(minimumGrew, sweep, entries.size())) {
            case Sweep::End::sweepAgain: continue;
            case Sweep::End::stillGrowing: throw Sweep::stillGrowingError(entries.front().second);
            case Sweep::End::verify: break;
            }
            if (const Sweep::Placement* off = Sweep::firstUnverified(placements)) {
                logInfo(lcWorkspaceSession(), "unverified pane=%1 requested=%2 actual=%3",
                         off->pane.toString(QUuid::WithoutBraces), L10n::argumentText(off->requested),
                         L10n::argumentText(off->actual));
                throw Sweep::unverifiedError(*off);
            }
            // In its pane by its frame is not enough: a window on a desktop out of sight is not
            // where the person sees the Scene.
            for (const auto& [pane, window] : entries) {
                const auto member = members_.attachments().find(pane);
                if (member == members_.attachments().end()
                    || !WorkspaceSessionDesktop::liesOnHiddenDesktop(*this, member->second))
                    continue;
                logInfo(lcWorkspaceSession(), "unverified pane=%1 on a desktop out of sight", pane.toString(QUuid::WithoutBraces));
                throw WorkspaceControlError(
                    L10n::text(L10n::message("适配分区")), window.application, window.windowID,
                    L10n::text(L10n::message("这个窗口在另一个桌面上；请把它移到 Scene 所在的桌面，再重新贴合。")));
            }
            co_return working;
        }
    } catch (...) {
        failure = std::current_exception();
    }

    // The close that cancelled the pass puts every window back where it was before it joined.
    if (isCancellation(failure))
        std::rethrow_exception(failure);
    // Every captured window goes back, also after a failed restore of another.
    QStringList restoreFailures;
    for (const CapturedFrame& each : captured) {
        try {
            co_await windowAccess_->setFrame(each.window, each.frame);
            members_.setActualBounds(each.pane, each.frame);
        } catch (...) {
            restoreFailures.append(WorkspaceSessionErrorText::description(std::current_exception()));
        }
    }
    if (restoreFailures.isEmpty())
        std::rethrow_exception(failure);
    throw Sweep::restoreFailedError(entries.front().second, WorkspaceSessionErrorText::description(failure),
                                    restoreFailures);
}

Task<void> WorkspaceSessionController::quiesceLiveMoves()
{
    const std::shared_ptr<WorkspaceLiveMoveQueue> queue = liveMoves();
    layoutQueue_.voidLiveMoves(*queue);
    layoutQueue_.drain();
    co_await presentation_.end();
    // Not cancelled: the layout task ends on its own, the restore after a failed move too. It
    // goes first: a pass may submit moves of the new generation before it ends.
    co_await operation_.awaitLayoutTask();
    if (const std::optional<TaskHandle<void>> worker = queue->worker())
        co_await waitForEnd(*worker);
}

Task<bool> WorkspaceSessionController::commitLayout(WorkspaceLayout target)
{
    const std::uint64_t closes = operation_.ticket();
    co_await quiesceLiveMoves();
    const bool kept = co_await applyAndKeep(std::move(target), closes);
    if (kept) {
        setStatus(QString(), false);
        logLayout(QStringLiteral("commit"));
    }
    finishOperation(closes);
    co_return kept;
}

Task<bool> WorkspaceSessionController::applyAndKeep(WorkspaceLayout target, std::uint64_t closes)
{
    std::exception_ptr failure;
    std::optional<WorkspaceLayout> applied;
    try {
        applied = co_await applyLayout(std::move(target), std::nullopt);
    } catch (...) {
        failure = std::current_exception();
    }
    const bool owns = co_await operation_.stillOwns(closes, "layout");
    if (!owns)
        co_return false;
    // Cancelled by a close, which says what becomes of the windows.
    if (isCancellation(failure))
        co_return false;
    if (failure) {
        logError(failure);
        co_return false;
    }
    layout_ = *applied;
    appliedLayout_ = *applied;
    co_return true;
}

void WorkspaceSessionController::finishOperation(std::uint64_t ticket)
{
    if (!operation_.finish(ticket))
        return;
    updateSurface();
    bringToFront();
}

void WorkspaceSessionController::logLayout(const QString& label)
{
    QStringList panes;
    for (const QUuid& pane : layout_.root ? layout_.root->paneIDs() : std::vector<QUuid>{}) {
        if (const std::optional<QString> entry = layoutLogEntry(members_, pane))
            panes.append(*entry);
    }
    logInfo(lcWorkspaceSession(), "%1 frame=%2 panes=%3", label, L10n::argumentText(layout_.frame),
            panes.join(QStringLiteral(" ")));
}

void WorkspaceSessionController::logError(std::exception_ptr error)
{
    sorvan::logError(lcWorkspaceSession(), "%1", WorkspaceSessionErrorText::logged(error));
    setStatus(WorkspaceSessionErrorText::report(error), true);
}

} // namespace sorvan
