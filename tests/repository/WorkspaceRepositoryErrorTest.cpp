/*
 * Checks how the repository's error values describe themselves, what codes they carry and when two
 * of them are equal. One table builds errors and compares the message key, arguments, code and
 * domain; the next tests copy errors out of a catch block, switch the shared language and look the
 * text up again, so they separate text resolved at display from text frozen inside a payload. That
 * language is state shared by the tests, so the fixture sets it before each one. The equality test
 * looks at no displayed text and runs without the fixture.
 */
#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "repository/WorkspaceRepositoryError.h"

#include <gtest/gtest.h>

#include <limits>

namespace sorvan {
namespace {

using E = WorkspaceRepositoryError;

// The IDs are written in lower case with braces, while the expected argument texts are upper case
// without them, so the description tests also pin the form in which an ID is shown.
const QUuid kScene(QStringLiteral("{0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9}"));
const QString kSceneText = QStringLiteral("0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9");
const QUuid kOperation(QStringLiteral("{a1b2c3d4-0000-4000-8000-00000000000a}"));
const QString kOperationText = QStringLiteral("A1B2C3D4-0000-4000-8000-00000000000A");
const QUuid kMember(QStringLiteral("{a1b2c3d4-0000-4000-8000-00000000000b}"));
const QString kMemberText = QStringLiteral("A1B2C3D4-0000-4000-8000-00000000000B");
const QString kPath = QStringLiteral("/home/u/.local/share/Sorvan/workspaces-v2.json");
// The code -1 is deliberately unlike the 640 used in one table row below, so a saveFailed with
// this detail gets the general sentence and not the one about a full disk.
const WorkspaceRepositoryFailureDetail kDetail{QStringLiteral("NSCocoaErrorDomain"), -1, QStringLiteral("文件已损坏")};

// Descriptions are resolved in the shared language in effect; each test fixes it and gives
// the machine's own choice back afterwards.
class WorkspaceRepositoryErrorTest : public ::testing::Test {
protected:
    void SetUp() override { Localization::shared().setResolved(AppLanguage::simplifiedChinese); }
    void TearDown() override { Localization::shared().setResolved(AppLanguage::english); }
};

// One row: the key is the untranslated text with its numbered placeholders, and the arguments are
// listed in placeholder order, so a swapped pair fails.
struct DescriptionCase {
    E error;
    long long code;
    const char* key;
    QStringList arguments;
};

// Compares the message before it is turned into text, so a failure points at the key or at an
// argument and not at a translation.
TEST_F(WorkspaceRepositoryErrorTest, EachCaseDescribesItselfWithItsKeyAndArgumentsInOrder)
{
    const QString reason = QStringLiteral("第 2 个成员缺少布局叶");
    // Some cases appear more than once because their payload picks the sentence while the code
    // stays the same. A revisionConflict is code 5 with either a Scene or a null ID, but the null
    // ID speaks of the catalog instead of one Scene; saveFailed is code 14 with either detail, but
    // 640 selects the text about a full disk. The unsigned 64-bit maximum and the absent revisions
    // show that such values are accepted and stay out of the arguments.
    const DescriptionCase cases[] = {
        // A failed read or save, a conflict and a missing Scene are words only: the path, the
        // error behind it, the Scene and its revisions are in the repository's log lines.
        {E::readFailed(kPath, kDetail), 0, "无法读取 Scene 清单", {}},
        {E::unsupportedSchema(1), 1, "Scene 清单版本不受支持：实际 %1$@，当前支持 %2$@",
         {QStringLiteral("1"), QStringLiteral("2")}},
        {E::invalidDocument(reason), 2, "Scene 清单无效：%1$@", {reason}},
        {E::workspaceAlreadyExists(kScene), 3, "Scene 已存在：%1$@", {kSceneText}},
        {E::workspaceNotFound(kScene), 4, "找不到这个 Scene，它可能已被删除。", {}},
        {E::revisionConflict(kScene, 5, 3), 5, "另一个程序或另一个 Sorvan 副本同时更改了这个 Scene。", {}},
        {E::revisionConflict(kScene, std::nullopt, 3), 5, "另一个程序或另一个 Sorvan 副本同时更改了这个 Scene。", {}},
        {E::revisionConflict(QUuid(), std::numeric_limits<std::uint64_t>::max(), std::nullopt), 5,
         "另一个程序或另一个 Sorvan 副本更改了 Scene 清单。", {}},
        {E::mismatchedWorkspaceID(kScene, kOperation), 6, "Scene ID 不一致：请求 %1$@，内容 %2$@",
         {kSceneText, kOperationText}},
        {E::reusedOperationID(kOperation), 7, "操作 ID 被不同请求重复使用：%1$@", {kOperationText}},
        {E::migrationAlreadyActive(kScene, kOperation), 8, "Scene 已有待完成迁移：%1$@，请先取消操作 %2$@",
         {kSceneText, kOperationText}},
        {E::migrationNotFound(kOperation), 9, "迁移操作不存在：%1$@", {kOperationText}},
        {E::migrationVersionConflict(kOperation, 4, 6), 10, "迁移草稿版本冲突：%1$@，预期 %2$@，实际 %3$@",
         {kOperationText, QStringLiteral("4"), QStringLiteral("6")}},
        {E::migrationNotActive(kOperation), 11, "迁移操作已停止或完成：%1$@", {kOperationText}},
        {E::migrationNeedsVerification(kOperation, reason), 12, "迁移待核验：%1$@，%2$@", {kOperationText, reason}},
        {E::staleMigrationProgress(kOperation, kMember), 13, "迁移成员的读取结果已过期：%1$@，%2$@",
         {kOperationText, kMemberText}},
        {E::saveFailed(kPath, kDetail), 14, "Sorvan 无法保存 Scene 清单。", {}},
        {E::saveFailed(kPath, {QStringLiteral("NSCocoaErrorDomain"), 640, QString()}), 14,
         "磁盘已满或无法再存放更多文件，Sorvan 无法保存 Scene 清单。", {}},
        {E::revisionOverflow(), 15, "Scene 清单修订号已溢出", {}},
    };
    // The rows use EXPECT, so one wrong description does not hide the rows after it.
    for (const auto& c : cases) {
        const L10n::Message description = c.error.localizedDescription();
        EXPECT_EQ(description.key, QString::fromUtf8(c.key));
        EXPECT_EQ(description.arguments, c.arguments) << c.key;
        EXPECT_EQ(c.error.code(), c.code) << c.key;
        EXPECT_EQ(c.error.domain(), QStringLiteral("Sorvan.WorkspaceRepositoryError"));
    }
}

// The errors are made and caught under Chinese and only then shown in English, so a description
// resolved at construction would fail here.
TEST_F(WorkspaceRepositoryErrorTest, TheDescriptionFollowsALanguageSwitchBetweenThrowAndDisplay)
{
    const QString reason = QStringLiteral("第 2 个成员缺少布局叶");
    // Sends the error through a real throw and hands back a copy of what was caught, so the
    // payload has to survive both copying and the catch by const reference.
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
    // The reason and the failure detail's description keep the language they were made in.
    EXPECT_EQ(L10n::localizedDescription(invalid), QStringLiteral("The Scene catalog is invalid: 第 2 个成员缺少布局叶"));
    // The conflict was made without an expected revision, and the sentence is still complete
    // because it takes no arguments.
    EXPECT_EQ(L10n::localizedDescription(conflict),
              QStringLiteral("Another program or another copy of Sorvan changed this Scene at the same time."));
    EXPECT_EQ(L10n::localizedDescription(unreadable), QStringLiteral("Sorvan cannot read the Scene catalog"));
    EXPECT_EQ(L10n::localizedDescription(overflow), QStringLiteral("The Scene catalog revision number has overflowed"));

    // Switching back must bring back the Chinese text from the same object, which shows that the
    // English lookup was not kept in it.
    Localization::shared().setResolved(AppLanguage::simplifiedChinese);
    EXPECT_EQ(L10n::localizedDescription(conflict), QStringLiteral("另一个程序或另一个 Sorvan 副本同时更改了这个 Scene。"));
}

// The opposite rule to the test above: a detail stores finished text, so it stays in the language
// in effect when it was taken from the error.
TEST_F(WorkspaceRepositoryErrorTest, AFailureDetailKeepsTheDescriptionOfItsMoment)
{
    const E source = E::workspaceNotFound(kScene);
    // The detail takes over the error's domain and its code, 4 for workspaceNotFound, together
    // with the text as it reads now.
    const WorkspaceRepositoryFailureDetail detail = WorkspaceRepositoryFailureDetail::from(source);
    EXPECT_EQ(detail, (WorkspaceRepositoryFailureDetail{QStringLiteral("Sorvan.WorkspaceRepositoryError"), 4,
                                                        QStringLiteral("找不到这个 Scene，它可能已被删除。")}));

    // A second detail from the same source reads in English while the first one keeps its Chinese
    // text, so the freezing happens in the detail and leaves the source as it was.
    Localization::shared().setResolved(AppLanguage::english);
    EXPECT_EQ(WorkspaceRepositoryFailureDetail::from(source).description,
              QStringLiteral("This Scene could not be found; it may have been deleted."));
    EXPECT_EQ(detail.description, QStringLiteral("找不到这个 Scene，它可能已被删除。")) << "kept in its language";
}

TEST(WorkspaceRepositoryError, EqualityComparesTheCaseAndEveryPayloadField)
{
    // Only the description differs here; domain and code are the same, so equality has to reach
    // into the nested detail.
    WorkspaceRepositoryFailureDetail otherDescription = kDetail;
    otherDescription.description = QStringLiteral("权限不足");
    EXPECT_NE(E::readFailed(kPath, kDetail), E::readFailed(kPath, otherDescription));
    EXPECT_EQ(E::readFailed(kPath, kDetail), E::readFailed(kPath, kDetail));
    // The payloads are identical, so only the case tells these two apart.
    EXPECT_NE(E::readFailed(kPath, kDetail), E::saveFailed(kPath, kDetail));

    EXPECT_EQ(E::revisionConflict(kScene, std::nullopt, 3), E::revisionConflict(kScene, std::nullopt, 3));
    // An absent revision is not revision 0; comparing with a default of 0 would make these equal.
    EXPECT_NE(E::revisionConflict(kScene, std::nullopt, 3), E::revisionConflict(kScene, 0, 3));
    // The same two numbers in swapped places must differ, so expected and actual cannot be
    // compared as a set.
    EXPECT_NE(E::revisionConflict(kScene, 5, 3), E::revisionConflict(kScene, 3, 5));

    EXPECT_NE(E::workspaceAlreadyExists(kScene), E::workspaceNotFound(kScene));
    EXPECT_NE(E::migrationNotFound(kOperation), E::migrationNotActive(kOperation));
    EXPECT_EQ(E::revisionOverflow(), E::revisionOverflow());
    EXPECT_NE(E::revisionOverflow(), E::unsupportedSchema(2));
    // The second argument defaults to 2, which makes the short and the long form the same value.
    // The load tests rely on this pair when they expect unsupportedSchema(1, 2).
    EXPECT_EQ(E::unsupportedSchema(3), E::unsupportedSchema(3, 2));
    EXPECT_NE(E::unsupportedSchema(3), E::unsupportedSchema(1));

    // One string holds é as a single code point and the other as e followed by a combining accent.
    // QString's own comparison works on code units and would call them different, so the error's
    // equality must treat canonically equivalent text as equal.
    EXPECT_EQ(E::invalidDocument(QStringLiteral("caf\u00e9")), E::invalidDocument(QStringLiteral("cafe\u0301")));
    EXPECT_NE(E::migrationNeedsVerification(kOperation, QStringLiteral("a")),
              E::migrationNeedsVerification(kOperation, QStringLiteral("b")));
    // Both payload fields are IDs of the same type, so swapping them checks that each is compared
    // in its own position.
    EXPECT_NE(E::staleMigrationProgress(kOperation, kMember), E::staleMigrationProgress(kMember, kOperation));
}

} // namespace
} // namespace sorvan
