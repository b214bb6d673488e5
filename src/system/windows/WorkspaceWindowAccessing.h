#pragma once

#include "foundation/Task.h"
#include "system/windows/records/WorkspaceApplication.h"
#include "system/windows/records/WorkspaceWindow.h"
#include "system/windows/records/WorkspaceWindowDisappearance.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace sorvan {

// The window-control actor as the live window catalog's application source holds it: the
// windows of one application instance, then the disappearances confirmed while listing them.
// Each operation runs on the actor and throws what the actor throws.
class WorkspaceWindowAccessing {
public:
    virtual ~WorkspaceWindowAccessing() = default;

    virtual Task<std::vector<WorkspaceWindow>> windows(WorkspaceApplication application, std::optional<std::int32_t> pid,
                                                       bool requireComplete) = 0;
    // Handed out once: the actor forgets them.
    virtual Task<std::vector<WorkspaceWindowDisappearance>> confirmedDisappearances(WorkspaceApplication application,
                                                                                    std::int32_t pid) = 0;
};

} // namespace sorvan
