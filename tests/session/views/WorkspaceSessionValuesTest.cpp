/*
 * Checks a few small values of the session code without running a session: the demonstration
 * Scene's identifier, the text and equality of a preparation error, and the menu action carried by
 * a QAction. The tests share only the language environment, which is installed before they run, so
 * the expected Chinese texts don't depend on the machine's own language.
 */
#include "localisation/L10n.h"
#include "localisation/testing/SimplifiedChineseEnvironment.h"
#include "session/views/WorkspaceMenuAction.h"
#include "session/views/WorkspaceSessionController.h"
#include "session/views/WorkspaceSessionPreparationError.h"
#include "views/testing/ViewTest.h"

#include <QAction>

#include <memory>

namespace sorvan {
namespace {

// The initialiser runs before main, so the environment is registered in time. Googletest takes
// ownership of the object, and nothing here may delete it.
const auto* const simplifiedChinese = ::testing::AddGlobalTestEnvironment(new test::SimplifiedChineseEnvironment);

TEST(SessionValues, TheDemonstrationSceneHasItsFixedIdentifier)
{
    EXPECT_EQ(WorkspaceSessionController::demoWorkspaceID().toString(QUuid::WithoutBraces),
              QStringLiteral("00000000-0000-0000-0000-000000000001"));
    // Equal addresses show that both calls return a reference to the same object.
    EXPECT_EQ(&WorkspaceSessionController::demoWorkspaceID(), &WorkspaceSessionController::demoWorkspaceID());
}

TEST(SessionValues, APreparationErrorNamesTheSceneInUpperCaseAndItsDetail)
{
    // The test language, Simplified Chinese, has no table: the key comes back filled in.
    const QUuid scene(QStringLiteral("{6f9619ff-8b86-d011-b42d-00c04fc964ff}"));
    const WorkspaceSessionPreparationError error(scene, QStringLiteral("窗口已关闭"));
    EXPECT_EQ(L10n::localizedDescription(error),
              QStringLiteral("Scene 6F9619FF-8B86-D011-B42D-00C04FC964FF · 准备展示：窗口已关闭"));
    EXPECT_EQ(error.localizedDescription().key, QStringLiteral("Scene %1$@ · 准备展示：%2$@"));

    EXPECT_EQ(error, WorkspaceSessionPreparationError(scene, QStringLiteral("窗口已关闭")));
    EXPECT_FALSE(error == WorkspaceSessionPreparationError(scene, QStringLiteral("其他")));
    EXPECT_FALSE(error == WorkspaceSessionPreparationError(QUuid::createUuid(), QStringLiteral("窗口已关闭")));
}

class MenuActionTest : public views::ViewTest {};

TEST_F(MenuActionTest, RidesInItsItemAndLivesAsLongAsIt)
{
    int runs = 0;
    // Weak, so that the test doesn't keep the action alive itself. The strong pointer `action`
    // goes out of scope together with the item.
    std::weak_ptr<const WorkspaceMenuAction> carried;
    {
        QAction item;
        EXPECT_EQ(WorkspaceMenuAction::of(item), nullptr);
        WorkspaceMenuAction::attach(item, [&runs] { ++runs; });
        const auto action = WorkspaceMenuAction::of(item);
        ASSERT_NE(action, nullptr);
        action->run();
        carried = action;
    }
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(carried.expired()) << "gone with its item";
}

} // namespace
} // namespace sorvan
