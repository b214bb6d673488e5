#pragma once

#include "system/windows/WorkspaceWindowAccessing.h"

#include <memory>

namespace sorvan {

class WorkspaceWindowAccess;

// The window-control actor behind the interface the live window catalog's application source
// holds: each operation is the actor's own synchronous one, run on the actor in one step.
class WorkspaceWindowAccessingAdapter final : public WorkspaceWindowAccessing {
public:
    explicit WorkspaceWindowAccessingAdapter(std::shared_ptr<WorkspaceWindowAccess> access);

    Task<std::vector<WorkspaceWindow>> windows(WorkspaceApplication application, std::optional<std::int32_t> pid,
                                               bool requireComplete) override;
    Task<std::vector<WorkspaceWindowDisappearance>> confirmedDisappearances(WorkspaceApplication application,
                                                                            std::int32_t pid) override;

private:
    std::shared_ptr<WorkspaceWindowAccess> access_;
};

} // namespace sorvan
