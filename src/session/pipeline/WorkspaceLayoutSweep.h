#pragma once

#include "foundation/Geometry.h"
#include "system/windows/records/WorkspaceControlError.h"
#include "system/windows/records/WorkspaceWindowID.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstddef>
#include <vector>

// The rules of the session's layout pass that depend on frames alone: when a sweep over the
// attached windows ends the pass, which window fails the final check, and the errors the pass
// reports. Frames are in the window server's space (origin at the top left, y down).
namespace sorvan::WorkspaceLayoutSweep {

// One window placed in a sweep: the frame asked for and the frame read back.
struct Placement {
    QUuid pane;
    WorkspaceWindowID window;
    WorkspaceRect requested;
    WorkspaceRect actual;
};

enum class End {
    verify,       // no minimum grew: check the sweep's placements
    sweepAgain,   // a minimum grew: place every window again in the re-fitted layout
    stillGrowing, // minimums grew in every one of (windows + 1) sweeps: give up
};

// After sweep number `sweep` (from 0) over `windowCount` windows.
End sweepEnd(bool minimumGrew, std::size_t sweep, std::size_t windowCount);

// The first placement whose window ended more than 2 pt off in position or 12 pt off in size
// (a difference that is not a number counts as off); null when every one passed.
const Placement* firstUnverified(const std::vector<Placement>& placements);

// The errors of the pass, in the language in effect now, reported against `window`.
WorkspaceControlError unverifiedError(const Placement& placement);
WorkspaceControlError stillGrowingError(const WorkspaceWindowID& window);
// A failed pass whose windows could not all be put back: the pass's error and every restore
// error, in restore order.
WorkspaceControlError restoreFailedError(const WorkspaceWindowID& window, const QString& failure,
                                         const QStringList& restoreFailures);

} // namespace sorvan::WorkspaceLayoutSweep
