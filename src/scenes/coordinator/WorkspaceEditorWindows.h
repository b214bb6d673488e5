#pragma once

#include "model/WorkspaceDefinition.h"
#include "scenes/coordinator/WorkspaceSceneEditing.h"
#include "system/windows/records/WorkspaceWindowID.h"

#include <QUuid>

#include <map>
#include <memory>
#include <optional>

namespace sorvan {

class WorkspaceCoordinator;

// The window of one Scene editor, holding its model. Main actor only.
class WorkspaceEditorWindow {
public:
    virtual ~WorkspaceEditorWindow() = default;

    virtual std::shared_ptr<WorkspaceSceneEditing> model() const = 0;
    // It has a window and that window is visible.
    virtual bool isOpen() const = 0;
    // Shows the window, activates the application and makes the window key and front.
    virtual void bringForward() = 0;
};

// Makes editor models and their windows for the coordinator. The Scene editor implements it.
class WorkspaceEditorWindowFactory {
public:
    virtual ~WorkspaceEditorWindowFactory() = default;

    // A model over `definition` (none: a new Scene) and the tiles' chosen windows. The model
    // holds the coordinator weakly.
    virtual std::shared_ptr<WorkspaceSceneEditing> makeModel(std::weak_ptr<WorkspaceCoordinator> coordinator,
                                                             std::optional<WorkspaceDefinition> definition,
                                                             std::map<QUuid, WorkspaceWindowID> selectedWindows) = 0;
    virtual std::shared_ptr<WorkspaceEditorWindow> makeWindow(std::shared_ptr<WorkspaceSceneEditing> model) = 0;
};

} // namespace sorvan
