#pragma once

#include "model/WorkspaceLayout.h"
#include "session/views/WorkspaceSessionServices.h"

#include <QString>
#include <QUuid>

#include <map>
#include <memory>

namespace sorvan {

class WorkspaceSessionController;
class WorkspaceWindowAccess;

// One live session per Scene for the life of the process. Main actor only.
class WorkspaceSessionControllerRegistry {
public:
    WorkspaceSessionControllerRegistry(std::shared_ptr<WorkspaceWindowAccess> windowAccess,
                                       WorkspaceSessionServices services);
    ~WorkspaceSessionControllerRegistry();

    // The Scene's session, renamed to `name`, when there is one: a known Scene keeps its
    // layout and `layout` is not used. Otherwise a new session over `layout`, registered.
    std::shared_ptr<WorkspaceSessionController> controller(const QUuid& workspaceID, const QString& name,
                                                           const WorkspaceLayout& layout);

    const std::map<QUuid, std::shared_ptr<WorkspaceSessionController>>& sessions() const { return sessions_; }

private:
    std::shared_ptr<WorkspaceWindowAccess> windowAccess_;
    WorkspaceSessionServices services_;
    std::map<QUuid, std::shared_ptr<WorkspaceSessionController>> sessions_;
};

} // namespace sorvan
