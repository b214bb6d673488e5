/*
 * Stands in for the Scene editor's model, window and factory, so that coordinator tests need no
 * real user interface. The factory hands out fakes and keeps shared ownership of them, which lets
 * a test reach a model or window even after the coordinator has let go of it. Tests set the public
 * fields directly to script what the getters answer, and read the recorded writes, notices and
 * counts afterwards.
 */
#pragma once

#include "scenes/coordinator/WorkspaceEditorWindows.h"
#include "scenes/coordinator/WorkspaceSceneEditing.h"

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace sorvan::test {

// An editor model that holds exactly what the test puts in it.
class FakeSceneEditor final : public WorkspaceSceneEditing {
public:
    QString name() const override { return name_; }
    void setName(const QString& name) override { name_ = name; }
    // A proposal is taken only while the Scene is unsaved and the name is still the last proposal;
    // setName leaves proposed_ alone, which is how a typed name is told apart. Both start empty,
    // so a first proposal "A" is taken; after setName("B") a proposal "C" is ignored.
    void proposeName(const QString& name) override
    {
        if (!saved && name_ == proposed_)
            name_ = proposed_ = name;
    }
    std::optional<WorkspaceDefinition> savedDefinition() const override { return saved; }
    bool savedSceneDeleted() const override { return deleted; }
    WorkspaceLayoutDefinition layout() const override { return layout_; }
    std::map<QUuid, WorkspaceApplication> applications() const override { return applications_; }
    std::map<QUuid, WorkspaceWindowID> selectedWindows() const override { return selected; }
    std::map<QUuid, WorkspaceWindowMatch> windowMatches() const override { return matches; }
    void setWindowMatches(std::map<QUuid, WorkspaceWindowMatch> value) override
    {
        matches = std::move(value);
        // Counts writes of equal matches too, so a test can tell a repeated write from none.
        ++matchWrites;
    }
    WorkspaceLocationBinding location() const override { return location_; }
    void applyRebindNotice(const WorkspaceDefinition& previous, const WorkspaceDefinition& updated) override
    {
        // Only recorded: saved and location_ stay as they were, and a test that needs them updated
        // sets them itself.
        rebindNotices.emplace_back(previous, updated);
    }

    QString name_;
    QString proposed_;
    std::optional<WorkspaceDefinition> saved;
    bool deleted = false;
    WorkspaceLayoutDefinition layout_;
    std::map<QUuid, WorkspaceApplication> applications_;
    std::map<QUuid, WorkspaceWindowID> selected;
    std::map<QUuid, WorkspaceWindowMatch> matches;
    int matchWrites = 0;
    std::vector<std::pair<WorkspaceDefinition, WorkspaceDefinition>> rebindNotices;  // previous, updated
    WorkspaceLocationBinding location_;
    // What the model was made from, when the factory made it.
    std::map<QUuid, WorkspaceWindowID> madeWithWindows;
};

// An editor window whose visibility the test sets; counts how often it was brought forward.
class FakeEditorWindow final : public WorkspaceEditorWindow {
public:
    explicit FakeEditorWindow(std::shared_ptr<FakeSceneEditor> model) : model_(std::move(model)) {}

    std::shared_ptr<WorkspaceSceneEditing> model() const override { return model_; }
    bool isOpen() const override { return visible; }
    void bringForward() override
    {
        visible = true;
        ++broughtForward;
    }

    std::shared_ptr<FakeSceneEditor> model_;
    bool visible = false;
    int broughtForward = 0;
};

// Makes fake models (their saved definition the one given) and windows; remembers every one.
class FakeEditorWindowFactory final : public WorkspaceEditorWindowFactory {
public:
    // The coordinator is ignored. The windows go to madeWithWindows and not to selected, so
    // selectedWindows() stays empty until the test fills it.
    std::shared_ptr<WorkspaceSceneEditing> makeModel(std::weak_ptr<WorkspaceCoordinator>,
                                                     std::optional<WorkspaceDefinition> definition,
                                                     std::map<QUuid, WorkspaceWindowID> selectedWindows) override
    {
        auto model = std::make_shared<FakeSceneEditor>();
        model->saved = std::move(definition);
        if (model->saved) {
            model->name_ = model->saved->name;
        }
        model->madeWithWindows = std::move(selectedWindows);
        models.push_back(model);
        return model;
    }
    // The cast is unchecked, so the model must be a FakeSceneEditor, as makeModel returns. The
    // window starts closed; bringForward opens it.
    std::shared_ptr<WorkspaceEditorWindow> makeWindow(std::shared_ptr<WorkspaceSceneEditing> model) override
    {
        windows.push_back(std::make_shared<FakeEditorWindow>(std::static_pointer_cast<FakeSceneEditor>(model)));
        return windows.back();
    }

    std::vector<std::shared_ptr<FakeSceneEditor>> models;
    std::vector<std::shared_ptr<FakeEditorWindow>> windows;
};

} // namespace sorvan::test
