/*
 * Records failure lines in the run that the stages of an apply share, and words the lines about
 * windows that were asked to move but were not seen to arrive.
 */
#include "scenes/coordinator/WorkspaceApplyRun.h"

#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "system/windows/records/WorkspaceControlError.h"

namespace sorvan {

void noteAccessibilityLoss(WorkspaceApplyRun& run, const std::exception_ptr& failure)
{
    if (requiresAccessibilityPermission(failure))
        run.accessibilityNotAllowed = true;
}

void addMemberLine(WorkspaceApplyRun& run, const QUuid& memberID, QString line, bool permission)
{
    // Runs before the push, while size() is still the index the new line will get: with two lines
    // present it is 2.
    if (!permission)
        run.ownReasonLines[run.failures.size()] = memberID;
    run.failures.push_back(std::move(line));
}

QString askedIntoTileLine(const QString& title)
{
    return L10n::text(L10n::message("已请求把 ", title,
                                    " 的窗口放入布局位置，但它还没有到达，可能稍后自行到达；如果没有，再次应用此 Scene 即可放入。"));
}

WorkspaceApplication namedAsAsked(const WorkspaceApplyRun& run, const WorkspaceApplyAssignment& assignment)
{
    WorkspaceApplication named = assignment.window.application;
    // A saved earlier frame means that a move was asked.
    if (run.framesBeforePlacing.contains(assignment.member.memberID)
        && !run.placedMemberIDs.contains(assignment.member.memberID))
        named.title = L10n::text(L10n::message(named.title, "（已请求移入布局位置，尚未到达）"));
    return named;
}

} // namespace sorvan
