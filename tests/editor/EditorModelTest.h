#pragma once

#include "CoordinatorTest.h"

#include "editor/WorkspaceEditorModel.h"
#include "foundation/Observable.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace sorvan::test {

// An editor window the test shows or hides, over a real editor model.
class ModelEditorWindow final : public WorkspaceEditorWindow {
public:
    explicit ModelEditorWindow(std::shared_ptr<WorkspaceEditorModel> model) : model_(std::move(model)) {}

    std::shared_ptr<WorkspaceSceneEditing> model() const override { return model_; }
    bool isOpen() const override { return visible; }
    void bringForward() override { visible = true; }

    std::shared_ptr<WorkspaceEditorModel> model_;
    bool visible = false;
};

// Makes real editor models, and windows over them; remembers every model.
class EditorModelFactory final : public WorkspaceEditorWindowFactory {
public:
    explicit EditorModelFactory(WorkspaceEditorApplicationScan scan) : scan(std::move(scan)) {}

    std::shared_ptr<WorkspaceSceneEditing> makeModel(std::weak_ptr<WorkspaceCoordinator> coordinator,
                                                     std::optional<WorkspaceDefinition> definition,
                                                     std::map<QUuid, WorkspaceWindowID> selectedWindows) override
    {
        models.push_back(WorkspaceEditorModel::create(std::move(coordinator), std::move(definition),
                                                      std::move(selectedWindows), scan));
        return models.back();
    }
    std::shared_ptr<WorkspaceEditorWindow> makeWindow(std::shared_ptr<WorkspaceSceneEditing> model) override
    {
        return std::make_shared<ModelEditorWindow>(std::static_pointer_cast<WorkspaceEditorModel>(model));
    }

    WorkspaceEditorApplicationScan scan;
    std::vector<std::shared_ptr<WorkspaceEditorModel>> models;
};

// Counts the changes an observable announces while the counter lives.
class ChangeCount {
public:
    template <class T>
    explicit ChangeCount(Observable<T>& observable) : token_(observable.observe([this](const T&) { ++count; }))
    {
    }

    int count = 0;

private:
    ObservationToken token_;
};

// The Scene editor's model over a real coordinator on the simulated desktop of CoordinatorTest,
// whose editors are real models.
class EditorModelTest : public CoordinatorTest {
protected:
    void SetUp() override;

public:
    // The installed-application scan of the desktop, run on the loop, in the home folder
    // /Users/tester, for the program "com.sorvan.Sorvan".
    WorkspaceEditorApplicationScan applicationScan();
    // A model made as the coordinator makes one: over a saved definition, or a new Scene.
    std::shared_ptr<WorkspaceEditorModel> makeModel(std::optional<WorkspaceDefinition> definition = std::nullopt,
                                                    std::map<QUuid, WorkspaceWindowID> selectedWindows = {});
    // An application the list offers, at /Applications/<title>.app.
    static WorkspaceApplicationChoice choice(const QString& bundleIdentifier, const QString& title);
    // A listed window of the application, with a token of its own.
    static WorkspaceEditorWindowRow row(const QString& bundleIdentifier, std::int32_t windowID);
    // A standard window on show with that token.
    static WorkspaceWindow windowOf(const WorkspaceWindowID& id);

    std::shared_ptr<EditorModelFactory> editorModels;
};

} // namespace sorvan::test
