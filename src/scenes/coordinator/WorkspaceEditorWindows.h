#pragma once

#include "model/WorkspaceDefinition.h"
#include "scenes/coordinator/WorkspaceSceneEditing.h"
#include "system/windows/records/WorkspaceWindowID.h"

#include <QUuid>

#include <functional>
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
    // Whether the window is open with an edit that closing it would throw away; not one a save
    // under way holds (the coordinator's savesUnderWay has it).
    virtual bool holdsUnsavedEdit() const { return false; }
    // Brings the window forward and asks the person, as its Close does, whether to throw the
    // edit away; `answer` is called once, on the main actor: true when they chose to (the window
    // has closed), false when they keep editing. With nothing to lose it answers true at once.
    virtual void askToDiscardEdit(std::function<void(bool discard)> answer)
    {
        if (answer)
            answer(true);
    }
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
