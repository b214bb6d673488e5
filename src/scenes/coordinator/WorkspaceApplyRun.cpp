#include "scenes/coordinator/WorkspaceApplyRun.h"

#include "system/windows/records/WorkspaceControlError.h"

namespace sorvan {

void noteAccessibilityLoss(WorkspaceApplyRun& run, const std::exception_ptr& failure)
{
    if (requiresAccessibilityPermission(failure))
        run.accessibilityNotAllowed = true;
}

void addMemberLine(WorkspaceApplyRun& run, const QUuid& memberID, QString line, bool permission)
{
    if (!permission)
        run.ownReasonLines[run.failures.size()] = memberID;
    run.failures.push_back(std::move(line));
}

} // namespace sorvan
