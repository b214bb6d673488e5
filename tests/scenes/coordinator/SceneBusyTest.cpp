/*
 * Checks that deleting and saving are refused while something else holds the Scene. SetUp makes it
 * busy, by a transient status or by a rebinding mark, and expectRefused then checks the error and
 * that the Scene, its status and the count of changes are as before.
 */
#include "SceneLifecycleTest.h"

#include "localisation/L10n.h"

namespace sorvan::test {
namespace {

struct BusyCase {
    std::string name;
    std::optional<WorkspaceRuntimeStatus> status;  // none: the Scene is being rebound
};

// GoogleTest finds this through the type's namespace and names the case in its messages instead of
// dumping its bytes.
void PrintTo(const BusyCase& c, std::ostream* os)
{
    *os << c.name;
}

class SceneOperationWhileBusy : public SceneLifecycleTest, public ::testing::WithParamInterface<BusyCase> {
protected:
    void SetUp() override
    {
        SceneLifecycleTest::SetUp();
        makeScene(1);
        if (GetParam().status) {
            coordinator->setStatus(definition.workspaceID, *GetParam().status);
        } else {
            // The label given here is not the text the refusal carries; expectRefused looks for
            // the refusal's own wording.
            rebinding.emplace(coordinator->markRebinding(definition.workspaceID, QStringLiteral("rebind")));
        }
    }
    // The ASSERT leaves just this function when there was no error, which keeps the dereference
    // below it from running.
    void expectRefused(const std::optional<WorkspaceLifecycleError>& refusal)
    {
        ASSERT_TRUE(refusal);
        // The refusal names what keeps the Scene busy.
        EXPECT_EQ(*refusal, WorkspaceLifecycleError::operationInProgress(
                                definition.workspaceID,
                                GetParam().status ? QStringLiteral("应用布局") : QStringLiteral("更新 Scene 位置")));
        EXPECT_EQ(run(repository->workspace(definition.workspaceID)), definition);
        EXPECT_EQ(coordinator->status(definition.workspaceID),
                  GetParam().status.value_or(WorkspaceRuntimeStatus::closed()));
        EXPECT_EQ(changes, 0);
    }

    // Held for the whole test, since destroying the mark ends the rebinding.
    std::optional<WorkspaceCoordinator::RebindingMark> rebinding;
};

TEST_P(SceneOperationWhileBusy, DeleteIsRefused)
{
    expectRefused(failureOf<WorkspaceLifecycleError>(coordinator->deleteWorkspace(definition.workspaceID)));
}

// The editor is valid and could be saved at rest, so the refusal comes from the busy Scene alone.
TEST_P(SceneOperationWhileBusy, SaveIsRefused)
{
    const std::shared_ptr<FakeSceneEditor> editor = editorOfScene();
    expectRefused(failureOf<WorkspaceLifecycleError>(coordinator->save(editor, screenOf(1))));
    EXPECT_EQ(editor->matchWrites, 0);
}

INSTANTIATE_TEST_SUITE_P(Statuses, SceneOperationWhileBusy,
                         ::testing::Values(BusyCase{"Opening", WorkspaceRuntimeStatus::opening()},
                                           BusyCase{"Closing", WorkspaceRuntimeStatus::closing()},
                                           BusyCase{"Deleting", WorkspaceRuntimeStatus::deleting()},
                                           BusyCase{"BeingRebound", std::nullopt}),
                         CaseName());

} // namespace
} // namespace sorvan::test
