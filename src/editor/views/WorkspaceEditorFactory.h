#pragma once

#include "editor/WorkspaceEditorModel.h"
#include "editor/views/WorkspaceEditorController.h"
#include "scenes/coordinator/WorkspaceEditorWindows.h"

#include <stdexcept>

namespace sorvan {

// Makes the Scene editor's models and windows for the coordinator: models that scan the
// installed applications with `scan`, and their controllers over `controller`.
class WorkspaceEditorFactory final : public WorkspaceEditorWindowFactory {
public:
    WorkspaceEditorFactory(WorkspaceEditorApplicationScan scan, WorkspaceEditorControllerServices controller)
        : scan_(std::move(scan)), controller_(std::move(controller))
    {
    }

    std::shared_ptr<WorkspaceSceneEditing> makeModel(std::weak_ptr<WorkspaceCoordinator> coordinator,
                                                     std::optional<WorkspaceDefinition> definition,
                                                     std::map<QUuid, WorkspaceWindowID> selectedWindows) override
    {
        return WorkspaceEditorModel::create(std::move(coordinator), std::move(definition), std::move(selectedWindows),
                                            scan_);
    }
    // Throws std::invalid_argument for a model this factory did not make.
    std::shared_ptr<WorkspaceEditorWindow> makeWindow(std::shared_ptr<WorkspaceSceneEditing> model) override
    {
        auto editorModel = std::dynamic_pointer_cast<WorkspaceEditorModel>(std::move(model));
        if (!editorModel) {
            throw std::invalid_argument("WorkspaceEditorFactory makes windows only for editor models");
        }
        return WorkspaceEditorController::create(std::move(editorModel), controller_);
    }

private:
    WorkspaceEditorApplicationScan scan_;
    WorkspaceEditorControllerServices controller_;
};

} // namespace sorvan
