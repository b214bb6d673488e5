/*
 * Makes the decisions of a layout pass as functions without state. After a sweep, sweepEnd says
 * whether to place again, check or give up; the check is firstUnverified, and the error functions
 * turn each bad ending into a report on one window.
 */
#include "session/pipeline/WorkspaceLayoutSweep.h"

#include "localisation/ArgumentText.h"
#include "localisation/L10n.h"
#include "localisation/SeparatedList.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceFrameMatching.h"
#include "system/windows/WorkspaceFrameRefusal.h"

namespace sorvan::WorkspaceLayoutSweep {

namespace {

WorkspaceControlError passError(const L10n::Message& operation, const WorkspaceWindowID& window,
                                const L10n::Message& detail)
{
    return WorkspaceControlError(L10n::text(operation), window.application, window.windowID, L10n::text(detail));
}

} // namespace

End sweepEnd(bool minimumGrew, std::size_t sweep, std::size_t windowCount)
{
    if (!minimumGrew)
        return End::verify;
    // With 2 windows, growth in sweeps 0 and 1 asks for another sweep, and growth in sweep 2 gives
    // up. With no windows, growth in sweep 0 already does.
    return sweep >= windowCount ? End::stillGrowing : End::sweepAgain;
}

// The result points into the given vector, so it is valid only while that vector lives and is not
// changed.
const Placement* firstUnverified(const std::vector<Placement>& placements)
{
    for (const Placement& placement : placements) {
        if (!framesMatch(placement.actual, placement.requested))
            return &placement;
    }
    return nullptr;
}

WorkspaceControlError unverifiedError(const Placement& placement)
{
    return frameRefusalError(placement.window, placement.requested, placement.actual);
}

WorkspaceControlError stillGrowingError(const WorkspaceWindowID& window)
{
    return passError(L10n::message("适配分区"), window, L10n::message("应用尺寸限制持续变化，已停止布局。"));
}

WorkspaceControlError restoreFailedError(const WorkspaceWindowID& window, const QString& failure,
                                         const QStringList& restoreFailures)
{
    return passError(L10n::message("布局失败后恢复"), window,
                     L10n::message("原始错误：", failure, "；恢复错误：", L10n::clauses(restoreFailures)));
}

} // namespace sorvan::WorkspaceLayoutSweep
