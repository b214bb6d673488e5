#pragma once

#include "MigrationWorld.h"

#include "foundation/VirtualLoop.h"
#include "repository/WorkspaceRepository.h"
#include "scenes/migration/WorkspaceMigrationCoordinator.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace sorvan::test {

// A migration coordinator over a fake world and a real repository (in a temporary folder).
// Two displays: A (the Scene's source, Space 1) and B (the target, Space 2), both seen in this
// run; the target's visible frame lies right of a 900 pt high primary display. The world
// answers with the fixture's viewpoint and resolves every target to target(). Time is the
// loop's virtual clock; Simplified Chinese is in effect, so texts are their keys.
class MigrationTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // Places and what the user sees.
    WorkspaceLocationEvidence place(const QString& display, std::uint64_t space,
                                    std::optional<QString> spaceUUID) const;
    WorkspaceLocationEvidence sourcePlace() const;
    WorkspaceLocationEvidence targetPlace() const;
    WorkspaceSceneTarget target() const;
    WorkspaceMigrationViewpoint viewpoint() const;
    // The fixture's viewpoint with display B showing Space 2 instead.
    WorkspaceMigrationViewpoint otherSpaceShown() const;

    // The journal.

    // A Scene of `members` members side by side in columns, bound to the source place; as stored.
    WorkspaceDefinition saveScene(int members);
    // The Scene as stored now.
    WorkspaceDefinition scene(const QUuid& workspaceID);
    // Begins a migration of the Scene (as stored now) to the target place; as stored.
    WorkspaceMigrationOperation begin(const QUuid& workspaceID);
    WorkspaceMigrationOperation cancel(const WorkspaceMigrationOperation& operation);
    WorkspaceMigrationOperation resume(const WorkspaceMigrationOperation& operation);
    // A new draft (the same layout) under the next version.
    WorkspaceMigrationOperation replaceDraft(const WorkspaceMigrationOperation& operation);
    // Verifies every member at the target and commits the migration.
    void complete(const WorkspaceMigrationOperation& operation);
    // The journalled operation as stored now.
    WorkspaceMigrationOperation stored(const QUuid& operationID);

    // Running. Everything in the world is instant, so a task ends without virtual time passing,
    // even while a viewpoint watch sleeps.
    template <class T>
    T run(Task<T> task)
    {
        auto handle = spawn(loop.executor(), std::move(task));
        loop.runFor(VirtualClock::Duration::zero());
        if (!handle.isFinished())
            throw std::runtime_error("the task did not end at once");
        return handle.result();
    }
    // The error of type E the task ends with; fails the test when it ends otherwise.
    template <class E, class T>
    std::optional<E> failureOf(Task<T> task)
    {
        try {
            run(std::move(task));
            ADD_FAILURE() << "no error";
        } catch (const E& error) {
            return error;
        } catch (const std::exception& other) {
            ADD_FAILURE() << "another error: " << other.what();
        }
        return std::nullopt;
    }
    // The task's value in an optional, for values that cannot cross executors themselves (they
    // have no default value).
    template <class T>
    static Task<std::optional<T>> optional(Task<T> task)
    {
        co_return co_await std::move(task);
    }

    // A repository over the fixture's catalog folder (as stored now) whose strand runs on `base`.
    std::shared_ptr<WorkspaceRepository> repositoryOn(const Executor& base) const;
    // A coordinator like the fixture's, over the world, on `over`.
    std::shared_ptr<WorkspaceMigrationCoordinator> coordinatorOver(std::shared_ptr<WorkspaceRepository> over);

    // A run of the coordinator for the Scene with the viewpoint baseline taken and the watch
    // going.
    void beginRunWithBaseline(const QUuid& workspaceID);

    VirtualLoop loop;
    std::shared_ptr<Clock> clock; // the loop's clock, not owned
    QTemporaryDir directory;
    std::shared_ptr<WorkspaceRepository> repository;
    std::shared_ptr<MigrationWorld> world;
    std::shared_ptr<WorkspaceMigrationCoordinator> coordinator;
};

} // namespace sorvan::test
