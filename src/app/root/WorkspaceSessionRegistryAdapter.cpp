/*
 * Lets the application delegate use session controllers through its own small interface, by
 * wrapping what the session registry returns in an adapter that forwards each call.
 */
#include "app/root/WorkspaceSessionRegistryAdapter.h"

#include "session/views/WorkspaceSessionController.h"
#include "session/views/WorkspaceSessionControllerRegistry.h"

namespace sorvan {

namespace {

class SessionAdapter final : public WorkspaceSessionControlling {
public:
    explicit SessionAdapter(std::shared_ptr<WorkspaceSessionController> controller)
        : controller_(std::move(controller))
    {
    }

    void show() override { controller_->show(); }
    bool hasAttachedWindows() const override { return !controller_->members().empty(); }
    // The controller's own task is passed on, so the wrapper adds no hold on the controller while
    // it runs beyond its own pointer.
    Task<bool> closeSession() override { return controller_->closeSession(); }

private:
    std::shared_ptr<WorkspaceSessionController> controller_;
};

} // namespace

// This static member of the interface is defined here, so a program that calls it must link this
// source.
const QUuid& WorkspaceSessionRegistering::demoWorkspaceID()
{
    return WorkspaceSessionController::demoWorkspaceID();
}

WorkspaceSessionRegistryAdapter::WorkspaceSessionRegistryAdapter(
    std::shared_ptr<WorkspaceSessionControllerRegistry> registry)
    : registry_(std::move(registry))
{
}

WorkspaceSessionRegistryAdapter::~WorkspaceSessionRegistryAdapter() = default;

std::shared_ptr<WorkspaceSessionControlling> WorkspaceSessionRegistryAdapter::controller(
    const QUuid& workspaceID, const QString& name, const WorkspaceLayout& layout)
{
    // Each call makes a new wrapper, so two results for one Scene are different pointers even when
    // the registry returns the same controller.
    return std::make_shared<SessionAdapter>(registry_->controller(workspaceID, name, layout));
}

} // namespace sorvan
