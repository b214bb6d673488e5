#include "system/windows/WorkspaceWindowAccessSteps.h"

#include "foundation/Log.h"
#include "system/windows/WorkspaceWindowAccessEnvironment.h"

namespace sorvan {

void failControl(WorkspaceControlError error)
{
    logError(lcWorkspaceControl(), "%1", error.errorDescription());
    throw std::move(error);
}

WorkspaceControlError windowError(const L10n::Message& operation, const WorkspaceWindowID& id,
                                  const L10n::Message& detail)
{
    return WorkspaceControlError(L10n::text(operation), id.application, id.windowID, L10n::text(detail));
}

WorkspaceSpaceReadBatch newReadBatch(const WorkspaceWindowAccessEnvironment& environment)
{
    return WorkspaceSpaceReadBatch::make(environment.clock->now());
}

} // namespace sorvan
