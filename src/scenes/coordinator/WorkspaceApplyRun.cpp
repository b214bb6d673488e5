#include "scenes/coordinator/WorkspaceApplyRun.h"

#include "system/windows/records/WorkspaceControlError.h"

namespace sorvan {

void noteAccessibilityLoss(WorkspaceApplyRun& run, const std::exception_ptr& failure)
{
    if (requiresAccessibilityPermission(failure))
        run.accessibilityNotAllowed = true;
}

} // namespace sorvan
