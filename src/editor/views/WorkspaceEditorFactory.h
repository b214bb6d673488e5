#pragma once

#include "editor/WorkspaceEditorModel.h"
#include "editor/views/WorkspaceEditorController.h"
#include "scenes/coordinator/WorkspaceEditorWindows.h"

#include <memory>
#include <stdexcept>
#include <vector>

namespace sorvan {

// Makes the Scene editor's models and windows for the coordinator: models that scan the
// installed applications with `scan`, and their controllers over `controller`, each opened
// clear of the editors still open.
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
        std::vector<WorkspaceRect> open;
        std::erase_if(made_, [](const std::weak_ptr<WorkspaceEditorController>& made) { return made.expired(); });
        for (const std::weak_ptr<WorkspaceEditorController>& made : made_) {
            if (const auto editor = made.lock(); editor && editor->isOpen())
                open.push_back(editor->frame());
        }
        auto editor = WorkspaceEditorController::create(std::move(editorModel), controller_);
        // Two editors open at once both show: a new one never hides another whole.
        editor->openClearOf(open);
        made_.push_back(editor);
        return editor;
    }

private:
    WorkspaceEditorApplicationScan scan_;
    WorkspaceEditorControllerServices controller_;
    // The windows made, to open the next one clear of those still open.
    std::vector<std::weak_ptr<WorkspaceEditorController>> made_;
};

} // namespace sorvan
