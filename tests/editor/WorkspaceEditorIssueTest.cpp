#include "editor/WorkspaceEditorIssue.h"

#include "CoordinatorTestSupport.h"

#include "foundation/LogCapture.h"
#include "localisation/L10n.h"
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"
#include "system/windows/records/WorkspaceControlError.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <stdexcept>

namespace sorvan::test {
namespace {

const WorkspaceApplication kNotes{QStringLiteral("com.example.notes"), QStringLiteral("Notes")};

std::exception_ptr controlError(bool requiresPermission)
{
    return std::make_exception_ptr(WorkspaceControlError(QStringLiteral("读取窗口"), kNotes, std::nullopt,
                                                         QStringLiteral("denied"), -25211, requiresPermission));
}

struct DescriptionCase {
    const char* name;
    WorkspaceEditorIssueKind kind;
    std::exception_ptr error;
    const char* code;
    const char* title;
    const char* recovery;
};

void PrintTo(const DescriptionCase& c, std::ostream* os)
{
    *os << c.name;
}

class IssueDescription : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(IssueDescription, GivesTheCodeTitleAndRecovery)
{
    const DescriptionCase& c = GetParam();
    EXPECT_EQ(workspaceEditorIssueDescription(c.kind, c.error),
              (WorkspaceEditorIssueDescription{QString::fromUtf8(c.code), L10n::Message(QString::fromUtf8(c.title)),
                                               L10n::Message(QString::fromUtf8(c.recovery))}));
}

constexpr const char* openAndRetry = "请在应用中打开需要的窗口，再刷新列表并重试。";
constexpr const char* permissionTitle = "Sorvan 尚未获得辅助功能权限。";
constexpr const char* permissionRecovery = "请在系统设置 → 隐私与安全性 → 辅助功能中允许 Sorvan，然后重试。";

INSTANTIATE_TEST_SUITE_P(
    WorkspaceEditorIssue, IssueDescription,
    ::testing::Values(
        DescriptionCase{"WindowsUnreadable", WorkspaceEditorIssueKind::windowsUnreadable, nullptr, "SCENE-101",
                        "暂时无法读取此应用的窗口。", openAndRetry},
        DescriptionCase{"WindowUnavailable", WorkspaceEditorIssueKind::windowUnavailable, nullptr, "SCENE-102",
                        "所选窗口已不可用。", openAndRetry},
        DescriptionCase{"WindowAlreadyAssigned", WorkspaceEditorIssueKind::windowAlreadyAssigned, nullptr, "SCENE-103",
                        "这个窗口已经放入其他布局位置。", "请选择另一个窗口，或先移除原位置中的窗口。"},
        DescriptionCase{"ApplyIncomplete", WorkspaceEditorIssueKind::applyIncomplete, nullptr, "SCENE-104",
                        "部分窗口未能放入布局位置。", "请按上面各行的说明处理，然后再次应用。"},
        DescriptionCase{"InternalFailure", WorkspaceEditorIssueKind::internalFailure,
                        std::make_exception_ptr(std::runtime_error("disk full")), "SCENE-199", "发生内部错误。",
                        "请重试；若仍失败，请提供此日志码以便排查。"},
        DescriptionCase{"MissingPermissionOverTheKind", WorkspaceEditorIssueKind::windowsUnreadable,
                        controlError(true), "SCENE-100", permissionTitle, permissionRecovery},
        DescriptionCase{"MissingPermissionEvenForAnInternalFailure", WorkspaceEditorIssueKind::internalFailure,
                        controlError(true), "SCENE-100", permissionTitle, permissionRecovery},
        DescriptionCase{"AControlErrorWithoutThePermission", WorkspaceEditorIssueKind::windowsUnreadable,
                        controlError(false), "SCENE-101", "暂时无法读取此应用的窗口。", openAndRetry}),
    CaseName());

const QRegularExpression traceForm(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));

QString traceIn(const QString& text)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("日志码：([^）]*)）")).match(text);
    return match.captured(1);
}

TEST(WorkspaceEditorIssue, TheTextNamesWhatFailedTheCodeTheTraceAndWhatToDo)
{
    const LogCapture log;
    const QString text = reportWorkspaceEditorIssue(WorkspaceEditorIssueKind::windowAlreadyAssigned,
                                                    QStringLiteral("未能添加窗口。"), nullptr,
                                                    QStringLiteral("app=com.example.notes"));
    const QString trace = traceIn(text);
    EXPECT_TRUE(traceForm.match(trace).hasMatch()) << trace.toStdString();
    EXPECT_EQ(text, QStringLiteral("未能添加窗口。\n这个窗口已经放入其他布局位置。（错误码：SCENE-103；日志码：") + trace
                        + QStringLiteral("）\n请选择另一个窗口，或先移除原位置中的窗口。"));
    EXPECT_EQ(log.texts(lcWorkspaceEditor()),
              QStringList{QStringLiteral("scene issue code=SCENE-103 trace=") + trace
                          + QStringLiteral(" result=未能添加窗口。 context=app=com.example.notes "
                                           "original=app=com.example.notes")});
    EXPECT_EQ(log.records().back().level, LogLevel::error);
}

// An apply that did not complete shows its lines, which say which window failed and why.
TEST(WorkspaceEditorIssue, AnIncompleteApplyShowsItsLinesAfterTheResult)
{
    const LogCapture log;
    const QString lines = QStringLiteral("本次已排列 1/2 个成员；\nNotes：窗口没有来到最前面。");
    const QString text = reportWorkspaceEditorIssue(WorkspaceEditorIssueKind::applyIncomplete,
                                                    QStringLiteral("配置已保存，但场景未能完整应用。"), nullptr, lines);
    const QString trace = traceIn(text);
    EXPECT_TRUE(traceForm.match(trace).hasMatch()) << trace.toStdString();
    EXPECT_EQ(text, QStringLiteral("配置已保存，但场景未能完整应用。\n") + lines
                        + QStringLiteral("\n部分窗口未能放入布局位置。（错误码：SCENE-104；日志码：") + trace
                        + QStringLiteral("）\n请按上面各行的说明处理，然后再次应用。"));
    EXPECT_EQ(log.texts(lcWorkspaceEditor()).size(), 1);
}

TEST(WorkspaceEditorIssue, AnErrorIsTheCauseInTheLogAndAnEmptyContextStaysEmpty)
{
    const LogCapture log;
    const QString text = reportWorkspaceEditorIssue(WorkspaceEditorIssueKind::windowsUnreadable,
                                                    QStringLiteral("未能读取应用窗口。"), controlError(true), QString());
    EXPECT_TRUE(text.contains(QStringLiteral("（错误码：SCENE-100；"))) << text.toStdString();
    const QStringList lines = log.texts(lcWorkspaceEditor());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral(" context= original=sorvan::WorkspaceControlError(")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("；") + errorDetailText(controlError(true))))
        << lines[0].toStdString();
}

TEST(WorkspaceEditorIssue, EveryReportHasItsOwnTrace)
{
    const LogCapture log;
    const std::exception_ptr failure = std::make_exception_ptr(std::runtime_error("disk full"));
    const QString result = QStringLiteral("未能保存场景。");
    const QString first = reportWorkspaceEditorIssue(WorkspaceEditorIssueKind::internalFailure, result, failure, QString());
    const QString second = reportWorkspaceEditorIssue(WorkspaceEditorIssueKind::internalFailure, result, failure, QString());
    EXPECT_NE(traceIn(first), traceIn(second));
    EXPECT_EQ(log.texts(lcWorkspaceEditor()).size(), 2);
}

} // namespace
} // namespace sorvan::test
