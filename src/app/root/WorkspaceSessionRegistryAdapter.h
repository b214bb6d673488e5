#pragma once

#include "app/root/WorkspaceSessionControlling.h"

#include <memory>

namespace sorvan {

class WorkspaceSessionControllerRegistry;

// The live sessions as the application delegate uses them, over the session registry: each
// controller is handed out behind the delegate's session interface, one wrapper per Scene.
// Main actor only.
class WorkspaceSessionRegistryAdapter final : public WorkspaceSessionRegistering {
public:
    explicit WorkspaceSessionRegistryAdapter(std::shared_ptr<WorkspaceSessionControllerRegistry> registry);
    ~WorkspaceSessionRegistryAdapter() override;

    std::shared_ptr<WorkspaceSessionControlling> controller(const QUuid& workspaceID, const QString& name,
                                                            const WorkspaceLayout& layout) override;

    const std::shared_ptr<WorkspaceSessionControllerRegistry>& registry() const { return registry_; }

private:
    std::shared_ptr<WorkspaceSessionControllerRegistry> registry_;
};

} // namespace sorvan
