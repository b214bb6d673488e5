/*
 * Helpers that bring a Scene into the state a test needs: marked as away from its place, open in a
 * filled editor, or interrupted while it is written.
 */
#include "SceneLifecycleTest.h"

#include <asio/post.hpp>

namespace sorvan::test {

void SceneLifecycleTest::markLocationMismatch()
{
    sim().desktop().setWindowSpaces(members.at(0).window.number, {2});
    const WorkspaceSceneTarget resolved = target();
    try {
        run(coordinator->revalidateApply(token(members[0].app, members[0].window), definition, resolved,
                                         WorkspaceCoordinator::RevalidationForm::arranging));
    } catch (const std::exception&) {
        // The mismatch is the point.
    }
    // The window goes back to desktop 1, so that the mark alone remains.
    sim().desktop().setWindowSpaces(members[0].window.number, {1});
    // Fails loudly here, or tests relying on the mark could pass without it.
    if (coordinator->locationMismatchWorkspaceIDs().count(definition.workspaceID) == 0) {
        throw std::logic_error("markLocationMismatch: no mark");
    }
}

// Pairs members, windows and leaves by index; `at` throws if the fixture has fewer members than
// `definition`.
std::shared_ptr<FakeSceneEditor> SceneLifecycleTest::editorOfScene()
{
    auto editor = std::make_shared<FakeSceneEditor>();
    editor->name_ = definition.name;
    editor->saved = definition;
    editor->layout_ = definition.layout;
    for (std::size_t i = 0; i < definition.members.size(); ++i) {
        const WorkspaceWindowID window = token(members.at(i).app, members.at(i).window);
        editor->applications_[leaf(i)] = window.application;
        editor->selected[leaf(i)] = window;
    }
    editor->location_ = definition.location;
    return editor;
}

void SceneLifecycleTest::duringNextCommit(std::function<void()> action)
{
    catalogStorage->onSave = [this, action = std::move(action)]() mutable {
        // Clearing the hook destroys this closure: what it still needs moves into locals first.
        auto pending = std::move(action);
        const auto executor = loop.executor();
        catalogStorage->onSave = nullptr;
        // Posted, not called, so the action runs as a step of its own once the hook has returned.
        asio::post(executor, std::move(pending));
    };
}

} // namespace sorvan::test
