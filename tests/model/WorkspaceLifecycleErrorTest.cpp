/*
 * Pins the code, domain, message key and message arguments of the errors built by the
 * WorkspaceLifecycleError factories, using one table row for each.
 */
#include "model/WorkspaceLifecycleError.h"

#include <gtest/gtest.h>

namespace sorvan {
namespace {

// Neither expected argument list that goes with this ID contains it, so a description that leaked
// the identifier would fail.
const QUuid kScene(QStringLiteral("{0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9}"));

struct DescriptionCase {
    WorkspaceLifecycleError error;
    long long code;
    // The untranslated message text, which serves as the lookup key. Comparing keys and arguments
    // keeps the test independent of the language in effect.
    const char* key;
    QStringList arguments;
};

TEST(WorkspaceLifecycleError, EachCaseDescribesItselfWithItsKeyAndArguments)
{
    const QString d = QStringLiteral("细节");
    // Codes run from 0 to 8 in row order. They are written out as numbers so that reordering the
    // cases cannot shift a code unnoticed.
    const DescriptionCase cases[] = {
        {WorkspaceLifecycleError::unavailable(d), 0, "Scene 功能暂不可用：%1$@", {d}},
        // The Scene's identifier is no word a person reads.
        {WorkspaceLifecycleError::workspaceNotFound(kScene), 1, "找不到这个 Scene，它可能已被删除。", {}},
        {WorkspaceLifecycleError::operationInProgress(kScene, QStringLiteral("后台迁移")), 2,
         "这个 Scene 正在%1$@，请等待当前操作完成", {QStringLiteral("后台迁移")}},
        {WorkspaceLifecycleError::memberUnavailable(d), 3, "Scene 成员不可用：%1$@", {d}},
        {WorkspaceLifecycleError::recoveryUnsupported(d), 4, "此窗口无法安全加入 Scene：%1$@", {d}},
        {WorkspaceLifecycleError::recoveryVerificationFailed(d), 5, "无法核验恢复后的窗口：%1$@", {d}},
        {WorkspaceLifecycleError::catalogIdentityUnavailable(d), 6, "无法关联窗口目录身份：%1$@", {d}},
        {WorkspaceLifecycleError::snapshotFailed(d), 7, "无法保存 Scene 预览：%1$@", {d}},
        {WorkspaceLifecycleError::invalidName(), 8, "Scene 名称不能为空", {}},
    };
    for (const auto& c : cases) {
        const L10n::Message description = c.error.localizedDescription();
        EXPECT_EQ(description.key, QString::fromUtf8(c.key));
        EXPECT_EQ(description.arguments, c.arguments) << c.key;
        EXPECT_EQ(c.error.code(), c.code) << c.key;
        EXPECT_EQ(c.error.domain(), QStringLiteral("Sorvan.WorkspaceLifecycleError"));
    }
}

} // namespace
} // namespace sorvan
