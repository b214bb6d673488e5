#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "repository/WorkspaceRepositoryError.h"

#include <gtest/gtest.h>

#include <limits>

namespace sorvan {
namespace {

using E = WorkspaceRepositoryError;

const QUuid kScene(QStringLiteral("{0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9}"));
const QString kSceneText = QStringLiteral("0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9");
const QUuid kOperation(QStringLiteral("{a1b2c3d4-0000-4000-8000-00000000000a}"));
const QString kOperationText = QStringLiteral("A1B2C3D4-0000-4000-8000-00000000000A");
const QUuid kMember(QStringLiteral("{a1b2c3d4-0000-4000-8000-00000000000b}"));
const QString kMemberText = QStringLiteral("A1B2C3D4-0000-4000-8000-00000000000B");
const QString kPath = QStringLiteral("/home/u/.local/share/Sorvan/workspaces-v2.json");
const WorkspaceRepositoryFailureDetail kDetail{QStringLiteral("NSCocoaErrorDomain"), -1, QStringLiteral("文件已损坏")};

// Descriptions are resolved in the shared language in effect; each test fixes it and gives
// the machine's own choice back afterwards.
class WorkspaceRepositoryErrorTest : public ::testing::Test {
protected:
    void SetUp() override { Localization::shared().setResolved(AppLanguage::simplifiedChinese); }
    void TearDown() override { Localization::shared().setResolved(AppLanguage::english); }
};

struct DescriptionCase {
    E error;
    long long code;
    const char* key;
    QStringList arguments;
};

TEST_F(WorkspaceRepositoryErrorTest, EachCaseDescribesItselfWithItsKeyAndArgumentsInOrder)
{
    const QString reason = QStringLiteral("第 2 个成员缺少布局叶");
    const DescriptionCase cases[] = {
        // Words only: the path, the error behind it, the identifiers, the revisions and an
        // invalid document's reason are in the repository's log lines.
        {E::readFailed(kPath, kDetail), 0, "无法读取 Scene 清单", {}},
        {E::unsupportedSchema(1), 1, "Scene 清单版本不受支持：实际 %1$@，当前支持 %2$@",
         {QStringLiteral("1"), QStringLiteral("2")}},
        {E::invalidDocument(reason), 2, "这项更改会使 Scene 清单无效，Sorvan 没有保存它。请重试；若仍失败，请重新启动 Sorvan。", {}},
        {E::workspaceAlreadyExists(kScene), 3, "这个 Scene 已经存在，没有再次创建。", {}},
        {E::workspaceNotFound(kScene), 4, "找不到这个 Scene，它可能已被删除。", {}},
        {E::revisionConflict(kScene, 5, 3), 5, "另一个程序或另一个 Sorvan 副本同时更改了这个 Scene。", {}},
        {E::revisionConflict(kScene, std::nullopt, 3), 5, "另一个程序或另一个 Sorvan 副本同时更改了这个 Scene。", {}},
        {E::revisionConflict(QUuid(), std::numeric_limits<std::uint64_t>::max(), std::nullopt), 5,
         "另一个程序或另一个 Sorvan 副本更改了 Scene 清单。", {}},
        {E::mismatchedWorkspaceID(kScene, kOperation), 6,
         "要保存的内容属于另一个 Scene，没有保存。请关闭编辑器，重新打开这个 Scene 后再保存。", {}},
        {E::reusedOperationID(kOperation), 7, "这项更改与之前的一项更改冲突，没有保存。请再试一次。", {}},
        {E::migrationAlreadyActive(kScene, kOperation), 8,
         "这个 Scene 还有一次未完成的迁移。请先在「编辑 Scene」中继续或取消它，再开始新的迁移。", {}},
        {E::migrationNotFound(kOperation), 9, "找不到这次迁移的记录，它可能已被取消或已完成。", {}},
        {E::migrationVersionConflict(kOperation, 4, 6), 10, "这次迁移的记录已在别处更改。请重新打开「编辑 Scene」后再试。", {}},
        {E::migrationNotActive(kOperation), 11, "这次迁移已停止或已完成，不能再更改。", {}},
        {E::migrationNeedsVerification(kOperation, reason), 12,
         "迁移需要重新核验：%1$@。请继续迁移，Sorvan 会重新检查全部成员。", {reason}},
        {E::staleMigrationProgress(kOperation, kMember), 13, "一个成员的读取结果已过期。请继续迁移，Sorvan 会重新读取它。", {}},
        {E::saveFailed(kPath, kDetail), 14, "Sorvan 无法保存 Scene 清单。", {}},
        {E::saveFailed(kPath, {QStringLiteral("NSCocoaErrorDomain"), 640, QString()}), 14,
         "磁盘已满或无法再存放更多文件，Sorvan 无法保存 Scene 清单。", {}},
        {E::revisionOverflow(), 15, "Scene 清单修订号已溢出", {}},
    };
    for (const auto& c : cases) {
        const L10n::Message description = c.error.localizedDescription();
        EXPECT_EQ(description.key, QString::fromUtf8(c.key));
        EXPECT_EQ(description.arguments, c.arguments) << c.key;
        EXPECT_EQ(c.error.code(), c.code) << c.key;
        EXPECT_EQ(c.error.domain(), QStringLiteral("Sorvan.WorkspaceRepositoryError"));
    }
}

// What the words leave out goes to the log: the identifiers, the versions, the broken rule.
TEST_F(WorkspaceRepositoryErrorTest, TheLogKeepsWhatTheWordsLeaveOut)
{
    struct LogCase {
        E error;
        const char* event; // nullptr: the case logs itself where it happens, or has nothing more
        QString fields;
    };
    const LogCase cases[] = {
        {E::invalidDocument(QStringLiteral("存在重复的 Scene ID"), QStringLiteral("A Scene ID is repeated")),
         "catalogInvalid", QStringLiteral("reason=A Scene ID is repeated")},
        {E::workspaceAlreadyExists(kScene), "sceneAlreadyExists", QStringLiteral("scene=") + kSceneText},
        {E::mismatchedWorkspaceID(kScene, kOperation), "sceneIDMismatch",
         QStringLiteral("requestedScene=") + kSceneText + QStringLiteral(" suppliedScene=") + kOperationText},
        {E::reusedOperationID(kOperation), "operationIDReused", QStringLiteral("operation=") + kOperationText},
        {E::migrationAlreadyActive(kScene, kOperation), "migrationAlreadyActive",
         QStringLiteral("scene=") + kSceneText + QStringLiteral(" activeOperation=") + kOperationText},
        {E::migrationNotFound(kOperation), "migrationNotFound", QStringLiteral("operation=") + kOperationText},
        {E::migrationVersionConflict(kOperation, 4, 6), "migrationVersionConflict",
         QStringLiteral("operation=") + kOperationText + QStringLiteral(" expectedVersion=4 foundVersion=6")},
        {E::migrationNotActive(kOperation), "migrationNotActive", QStringLiteral("operation=") + kOperationText},
        {E::migrationNeedsVerification(kOperation, QStringLiteral("当前桌面或前台应用未确认保持")),
         "migrationNeedsVerification", QStringLiteral("operation=") + kOperationText},
        {E::staleMigrationProgress(kOperation, kMember), "staleMigrationProgress",
         QStringLiteral("operation=") + kOperationText + QStringLiteral(" member=") + kMemberText},
        {E::readFailed(kPath, kDetail), nullptr, {}},
        {E::revisionConflict(kScene, 5, 3), nullptr, {}},
        {E::saveFailed(kPath, kDetail), nullptr, {}},
        {E::workspaceNotFound(kScene), nullptr, {}},
    };
    for (const LogCase& c : cases) {
        const std::optional<E::Log> log = c.error.log();
        SCOPED_TRACE(L10n::localizedDescription(c.error).toStdString());
        ASSERT_EQ(log.has_value(), c.event != nullptr);
        if (!log)
            continue;
        EXPECT_STREQ(log->event, c.event);
        EXPECT_EQ(log->fields, c.fields);
    }
}

TEST_F(WorkspaceRepositoryErrorTest, TheDescriptionFollowsALanguageSwitchBetweenThrowAndDisplay)
{
    const QString reason = QStringLiteral("第 2 个成员缺少布局叶");
    const auto thrown = [](E error) -> E {
        try {
            throw error;
        } catch (const E& caught) {
            return caught;
        }
    };
    const E invalid = thrown(E::invalidDocument(reason));
    const E conflict = thrown(E::revisionConflict(kScene, std::nullopt, 3));
    const E unreadable = thrown(E::readFailed(kPath, kDetail));
    const E overflow = thrown(E::revisionOverflow());

    Localization::shared().setResolved(AppLanguage::english);
    EXPECT_EQ(L10n::localizedDescription(invalid),
              QStringLiteral("This change would leave the Scene catalog invalid, so Sorvan did not save it. Try again; if "
                             "it fails again, restart Sorvan."));
    EXPECT_EQ(L10n::localizedDescription(conflict),
              QStringLiteral("Another program or another copy of Sorvan changed this Scene at the same time."));
    EXPECT_EQ(L10n::localizedDescription(unreadable), QStringLiteral("Sorvan cannot read the Scene catalog"));
    EXPECT_EQ(L10n::localizedDescription(overflow), QStringLiteral("The Scene catalog revision number has overflowed"));

    Localization::shared().setResolved(AppLanguage::simplifiedChinese);
    EXPECT_EQ(L10n::localizedDescription(conflict), QStringLiteral("另一个程序或另一个 Sorvan 副本同时更改了这个 Scene。"));
}

TEST_F(WorkspaceRepositoryErrorTest, AFailureDetailKeepsTheDescriptionOfItsMoment)
{
    const E source = E::workspaceNotFound(kScene);
    const WorkspaceRepositoryFailureDetail detail = WorkspaceRepositoryFailureDetail::from(source);
    EXPECT_EQ(detail, (WorkspaceRepositoryFailureDetail{QStringLiteral("Sorvan.WorkspaceRepositoryError"), 4,
                                                        QStringLiteral("找不到这个 Scene，它可能已被删除。")}));

    Localization::shared().setResolved(AppLanguage::english);
    EXPECT_EQ(WorkspaceRepositoryFailureDetail::from(source).description,
              QStringLiteral("This Scene could not be found; it may have been deleted."));
    EXPECT_EQ(detail.description, QStringLiteral("找不到这个 Scene，它可能已被删除。")) << "kept in its language";
}

TEST(WorkspaceRepositoryError, EqualityComparesTheCaseAndEveryPayloadField)
{
    WorkspaceRepositoryFailureDetail otherDescription = kDetail;
    otherDescription.description = QStringLiteral("权限不足");
    EXPECT_NE(E::readFailed(kPath, kDetail), E::readFailed(kPath, otherDescription));
    EXPECT_EQ(E::readFailed(kPath, kDetail), E::readFailed(kPath, kDetail));
    EXPECT_NE(E::readFailed(kPath, kDetail), E::saveFailed(kPath, kDetail));

    EXPECT_EQ(E::revisionConflict(kScene, std::nullopt, 3), E::revisionConflict(kScene, std::nullopt, 3));
    EXPECT_NE(E::revisionConflict(kScene, std::nullopt, 3), E::revisionConflict(kScene, 0, 3));
    EXPECT_NE(E::revisionConflict(kScene, 5, 3), E::revisionConflict(kScene, 3, 5));

    EXPECT_NE(E::workspaceAlreadyExists(kScene), E::workspaceNotFound(kScene));
    EXPECT_NE(E::migrationNotFound(kOperation), E::migrationNotActive(kOperation));
    EXPECT_EQ(E::revisionOverflow(), E::revisionOverflow());
    EXPECT_NE(E::revisionOverflow(), E::unsupportedSchema(2));
    EXPECT_EQ(E::unsupportedSchema(3), E::unsupportedSchema(3, 2));
    EXPECT_NE(E::unsupportedSchema(3), E::unsupportedSchema(1));

    EXPECT_EQ(E::invalidDocument(QStringLiteral("caf\u00e9")), E::invalidDocument(QStringLiteral("cafe\u0301")));
    EXPECT_NE(E::migrationNeedsVerification(kOperation, QStringLiteral("a")),
              E::migrationNeedsVerification(kOperation, QStringLiteral("b")));
    EXPECT_NE(E::staleMigrationProgress(kOperation, kMember), E::staleMigrationProgress(kMember, kOperation));
}

} // namespace
} // namespace sorvan
