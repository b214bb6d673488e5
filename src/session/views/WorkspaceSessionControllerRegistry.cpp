/*
 * Hands out sessions by Scene identifier from a map that this code only adds to, building each one
 * with the same window access and services.
 */
#include "session/views/WorkspaceSessionControllerRegistry.h"

#include "session/pipeline/WorkspaceRunLoopMode.h"
#include "session/views/WorkspaceSessionController.h"

namespace sorvan {

const QUuid& WorkspaceSessionController::demoWorkspaceID()
{
    // Parsed once, on first use; the text is a valid identifier.
    static const QUuid identifier(QStringLiteral("00000000-0000-0000-0000-000000000001"));
    return identifier;
}

WorkspaceSessionControllerRegistry::WorkspaceSessionControllerRegistry(
    std::shared_ptr<WorkspaceWindowAccess> windowAccess, WorkspaceSessionServices services)
    : windowAccess_(std::move(windowAccess))
    , services_(std::move(services))
{
    // Filled in before any session exists, so the copies of the services given to sessions share
    // one run loop mode.
    if (!services_.runLoopMode)
        services_.runLoopMode = std::make_shared<WorkspaceRunLoopMode>(services_.main);
}

WorkspaceSessionControllerRegistry::~WorkspaceSessionControllerRegistry() = default;

std::shared_ptr<WorkspaceSessionController> WorkspaceSessionControllerRegistry::controller(
    const QUuid& workspaceID, const QString& name, const WorkspaceLayout& layout)
{
    if (const auto known = sessions_.find(workspaceID); known != sessions_.end()) {
        known->second->updateName(name);
        return known->second;
    }
    auto created = WorkspaceSessionController::create(workspaceID, windowAccess_, services_, name, layout);
    // Stored only once creation has returned, so a throw leaves no entry behind; the map's own
    // reference keeps the session alive after callers drop theirs.
    sessions_.emplace(workspaceID, created);
    return created;
}

} // namespace sorvan
