// WorkspaceCoordinator: which editor window serves a request to edit a Scene.

#include "scenes/coordinator/WorkspaceCoordinator.h"

#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceLifecycleError.h"

#include <set>
#include <stdexcept>
#include <utility>

namespace sorvan {

namespace {

bool isOpen(const std::shared_ptr<WorkspaceEditorWindow>& editor)
{
    return editor && editor->isOpen();
}

} // namespace

QString WorkspaceCoordinator::defaultSceneName(const std::vector<QString>& names)
{
    std::set<QString> taken;
    for (const QString& name : names) {
        taken.insert(name.toLower());
    }
    // At most names.size() numbers are taken, so the search ends by names.size() + 1. The name
    // is a person's word in the language in effect ("scene 1" in English).
    for (std::size_t number = 1;; ++number) {
        QString candidate = L10n::text(L10n::message("场景 ", QString::number(number)));
        if (taken.count(candidate.toLower()) == 0) {
            return candidate;
        }
    }
}

const std::map<QUuid, std::shared_ptr<WorkspaceEditorWindow>>& WorkspaceCoordinator::editors() const
{
    requireMainActor("WorkspaceCoordinator::editors");
    return editors_;
}

const std::shared_ptr<WorkspaceEditorWindow>& WorkspaceCoordinator::creationEditor() const
{
    requireMainActor("WorkspaceCoordinator::creationEditor");
    return creationEditor_;
}

Task<void> WorkspaceCoordinator::openEditor(std::optional<QUuid> workspaceID)
{
    auto body = [self = shared_from_this(), workspaceID] { return self->openEditorOnMainActor(workspaceID); };
    return mainActor_.run(std::move(body));
}

Task<void> WorkspaceCoordinator::openEditorOnMainActor(std::optional<QUuid> workspaceID)
{
    const std::shared_ptr<WorkspaceCoordinator> self = shared_from_this();
    if (!editorWindows_) {
        throw std::logic_error("WorkspaceCoordinator has no editor window factory");
    }
    if (!workspaceID) {
        if (isOpen(creationEditor_)) {
            creationEditor_->bringForward();
            co_return;
        }
        const std::shared_ptr<WorkspaceSceneEditing> model = editorWindows_->makeModel(weak_from_this(), std::nullopt, {});
        const WorkspaceCatalogDocument document = co_await repository_->latestDocument();
        std::vector<QString> names;
        for (const WorkspaceDefinition& definition : document.workspaces) {
            names.push_back(definition.name);
        }
        model->proposeName(defaultSceneName(names));
        // The proposal is in the language in effect; while the person leaves it as it is, it
        // follows a change of language (numbered against the same names).
        creationNameLanguage_ = Localization::shared().observeResolved(
            [weakModel = std::weak_ptr<WorkspaceSceneEditing>(model), names](AppLanguage) {
                if (const std::shared_ptr<WorkspaceSceneEditing> proposed = weakModel.lock())
                    proposed->proposeName(defaultSceneName(names));
            });
        creationEditor_ = editorWindows_->makeWindow(model);
        creationEditor_->bringForward();
        co_return;
    }

    // The editor taken before the reads is the one tested for being open after them.
    const auto existing = editors_.find(*workspaceID);
    const std::shared_ptr<WorkspaceEditorWindow> editor = existing != editors_.end() ? existing->second : nullptr;
    std::optional<WorkspaceDefinition> definition = co_await repository_->workspace(*workspaceID);
    if (!definition) {
        throw WorkspaceLifecycleError::workspaceNotFound(*workspaceID);
    }
    if (!isBusy(*workspaceID)) {
        definition = co_await rebindWorkspaceOnMainActor(std::move(*definition));
    }
    if (isOpen(editor)) {
        editor->bringForward();
        co_return;
    }
    const std::shared_ptr<WorkspaceSceneEditing> model =
        editorWindows_->makeModel(weak_from_this(), std::move(definition), selectedWindows(*workspaceID));
    const std::shared_ptr<WorkspaceEditorWindow> made = editorWindows_->makeWindow(model);
    editors_[*workspaceID] = made;
    made->bringForward();
}

} // namespace sorvan
