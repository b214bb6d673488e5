/*
 * Builds a closure that takes two separate readings of one window: its display order from the
 * space access, then its owner's hidden flag from the workspace. The closure owns all it uses, so
 * it may outlive the call that made it. Neither reading depends on the other, so one can be
 * unknown while the other has a value.
 */
#include "catalog/sources/FinderVisibilityReader.h"

#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "model/WorkspaceSpaceDiagnosticSummaries.h"

#include <QStringList>

#include <stdexcept>
#include <utility>

namespace sorvan {

FinderVisibilityReader defaultFinderVisibilityReader(WorkspaceSpaceAccess spaceAccess,
                                                     std::shared_ptr<platform::SystemWorkspace> workspace,
                                                     std::shared_ptr<const Clock> clock)
{
    // Tested once here, because the closure dereferences both pointers on each call without a
    // further check.
    if (!workspace || !clock)
        throw std::invalid_argument("defaultFinderVisibilityReader needs the system workspace and a clock");
    return [spaceAccess = std::move(spaceAccess), workspace = std::move(workspace),
            clock = std::move(clock)](const WindowServerWindow& window) {
        const WorkspaceSpaceRead<bool> read = spaceAccess.readOrderedInState(
            window.cgWindowID, window.ownerPID, WorkspaceSpaceReadBatch::make(clock->now()));
        // Placeholders only: both branches of each test below overwrite their field.
        FinderWindowVisibility visibility{WindowBooleanState::value(false), WindowBooleanState::value(false)};
        // Tests for presence, not truth: a reading of false still counts as a value.
        if (read.value) {
            visibility.orderedIn = WindowBooleanState::value(*read.value);
        } else {
            visibility.orderedIn = WindowBooleanState::unknown(summaryClauses(read.diagnostics));
            logDiagnostics(lcFinderEnumeration(), "finder display order unread", read.diagnostics);
        }
        if (const std::optional<platform::RunningApplication> owner = workspace->runningApplication(window.ownerPID))
            visibility.hidden = WindowBooleanState::value(owner->isHidden);
        else
            visibility.hidden =
                WindowBooleanState::unknown(L10n::text(L10n::Message(QStringLiteral("Finder 进程隐藏状态不可用"))));
        return visibility;
    };
}

} // namespace sorvan
