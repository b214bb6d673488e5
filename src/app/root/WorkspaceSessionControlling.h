#pragma once

#include "foundation/Task.h"
#include "model/WorkspaceLayout.h"

#include <QString>
#include <QUuid>

#include <memory>

namespace sorvan {

// One live Scene session as the application delegate uses it: shown on demand, and closed
// when the application quits. Main actor only.
class WorkspaceSessionControlling {
public:
    virtual ~WorkspaceSessionControlling() = default;

    // Builds the session's panels if needed and brings them on screen.
    virtual void show() = 0;
    // Whether any window is attached to one of the session's panes.
    virtual bool hasAttachedWindows() const = 0;
    // Stops the session's work and puts every window back where it came from, releasing it;
    // the panels and monitors stay. True when no window is attached afterwards.
    virtual Task<bool> closeSession() = 0;
};

// The live sessions by Scene. Main actor only.
class WorkspaceSessionRegistering {
public:
    // The session of the diagnostic Scene that "--workspace-demo" opens (the session
    // controller's own constant).
    static const QUuid& demoWorkspaceID();

    virtual ~WorkspaceSessionRegistering() = default;

    // The Scene's registered session renamed to `name` (a known Scene keeps its layout), or a
    // new one over `layout`, registered.
    virtual std::shared_ptr<WorkspaceSessionControlling> controller(const QUuid& workspaceID, const QString& name,
                                                                    const WorkspaceLayout& layout) = 0;
};

} // namespace sorvan
