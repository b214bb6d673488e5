/*
 * Checks how an editor failure becomes words for a person and one line in the log. A failure kind,
 * with or without an exception, goes through workspaceEditorIssueDescription to a code, title and
 * recovery; reportWorkspaceEditorIssue puts a result before the words, writes the log line and
 * returns a report whose text() can be read later. The trace ties the two sides together, and
 * loggedTrace reads it from the newest captured line. A LogCapture has to stand before the report
 * is made. Tests that set no language expect the Chinese texts themselves.
 */
#include "editor/WorkspaceEditorIssue.h"

#include "CoordinatorTestSupport.h"

#include "foundation/LogCapture.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "localisation/testing/InLanguage.h"
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"
#include "repository/WorkspaceCatalogReadFailure.h"
#include "repository/WorkspaceFileError.h"
#include "repository/WorkspaceRepositoryError.h"
#include "repository/WorkspaceRepositoryFailureDetail.h"
#include "system/windows/records/WorkspaceControlError.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <stdexcept>

namespace sorvan::test {
namespace {

const WorkspaceApplication kNotes{QStringLiteral("com.example.notes"), QStringLiteral("Notes")};

// Just the permission flag varies, so two cases built here that end differently owe it to that
// flag: with windowsUnreadable, true gives SCENE-100 and false gives SCENE-101.
std::exception_ptr controlError(bool requiresPermission)
{
    return std::make_exception_ptr(WorkspaceControlError(QStringLiteral("读取窗口"), kNotes, std::nullopt,
                                                         QStringLiteral("denied"), -25211, requiresPermission));
}

// The kind of file error travels as a number beside its domain, so the description has to work
// back from that pair to choose a code: writeOutOfSpace must end as SCENE-106, writeNoPermission
// as SCENE-105. The path is that of the catalog file, while the title of SCENE-105 names the
// folder that holds it.
std::exception_ptr catalogNotSaved(WorkspaceFileError::Kind kind)
{
    return std::make_exception_ptr(WorkspaceRepositoryError::saveFailed(
        QStringLiteral("/home/alice/Library/Application Support/Sorvan/workspaces-v2.json"),
        // Built field by field: the table is made before the test's language is in effect.
        WorkspaceRepositoryFailureDetail{QStringLiteral("NSCocoaErrorDomain"), static_cast<long long>(kind),
                                         QStringLiteral("denied")}));
}

struct DescriptionCase {
    const char* name;
    WorkspaceEditorIssueKind kind;
    std::exception_ptr error;
    const char* code;
    const char* title;
    const char* recovery;
};

// GoogleTest finds this function through the namespace of the parameter's type and prints the name
// when a case fails; without it the struct would be dumped as raw bytes.
void PrintTo(const DescriptionCase& c, std::ostream* os)
{
    *os << c.name;
}

class IssueDescription : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(IssueDescription, GivesTheCodeTitleAndRecovery)
{
    const DescriptionCase& c = GetParam();
    const WorkspaceEditorIssueDescription description = workspaceEditorIssueDescription(c.kind, c.error);
    EXPECT_EQ(description.code, QString::fromUtf8(c.code));
    // The title may carry an argument, such as a folder, so its key is compared alone, placeholder
    // included; the recovery has to equal a message built from nothing but its key.
    EXPECT_EQ(description.title.key, QString::fromUtf8(c.title));
    EXPECT_EQ(description.recovery, L10n::Message(QString::fromUtf8(c.recovery)));
}

constexpr const char* openAndRetry = "请在应用中打开需要的窗口，再刷新列表并重试。";
constexpr const char* permissionTitle = "Sorvan 尚未获得辅助功能权限。";
constexpr const char* permissionRecovery = "请在系统设置 → 隐私与安全性 → 辅助功能中允许 Sorvan，然后重试。";

// With no error the kind picks the code. Under internalFailure the error picks it: a plain
// runtime_error stays at SCENE-199, while the repository errors get codes of their own. A revision
// conflict splits on its id: the null QUuid() reads as a change to the catalog, SCENE-108, and a
// real id as a change to that one Scene, SCENE-112, with two versions to choose from. A missing
// permission outranks the kind, even internalFailure; the last row shows that the flag does this
// and not the error's type.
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
                        "请重试；若仍失败，Sorvan 的日志记有原因。"},
        DescriptionCase{"CatalogFolderNotWritable", WorkspaceEditorIssueKind::internalFailure,
                        catalogNotSaved(WorkspaceFileError::Kind::writeNoPermission), "SCENE-105",
                        "Sorvan 无法在文件夹“%1$@”中写入 Scene 清单。",
                        "请确认这个文件夹和其中的清单文件可以写入（不是只读），然后再次保存。编辑器中的内容已保留。"},
        DescriptionCase{"DiskFull", WorkspaceEditorIssueKind::internalFailure,
                        catalogNotSaved(WorkspaceFileError::Kind::writeOutOfSpace), "SCENE-106",
                        "磁盘已满或无法再存放更多文件，Sorvan 无法保存 Scene 清单。",
                        "请释放一些磁盘空间或删除不需要的文件，然后再次保存。编辑器中的内容已保留。"},
        DescriptionCase{"CatalogLinkedIntoAMissingFolder", WorkspaceEditorIssueKind::internalFailure,
                        catalogNotSaved(WorkspaceFileError::Kind::noSuchFile), "SCENE-111",
                        "Scene 清单链接到的文件夹不存在，Sorvan 无法保存 Scene 清单。",
                        "请连接存放该文件夹的磁盘，或恢复该文件夹，然后再次保存。编辑器中的内容已保留。"},
        DescriptionCase{"CatalogNotSavedForAnotherReason", WorkspaceEditorIssueKind::internalFailure,
                        catalogNotSaved(WorkspaceFileError::Kind::writeUnknown), "SCENE-107",
                        "Sorvan 无法保存 Scene 清单。",
                        "请再次保存；若仍失败，Sorvan 的日志记有原因。编辑器中的内容已保留。"},
        DescriptionCase{"CatalogChangedByAnotherCopy", WorkspaceEditorIssueKind::internalFailure,
                        std::make_exception_ptr(WorkspaceRepositoryError::revisionConflict(QUuid(), 2, 3)), "SCENE-108",
                        "另一个程序或另一个 Sorvan 副本更改了 Scene 清单。", "它的更改已载入；请再次保存，两边的更改都会保留。"},
        DescriptionCase{"SceneChangedByAnotherCopyOffersBothVersions", WorkspaceEditorIssueKind::internalFailure,
                        std::make_exception_ptr(WorkspaceRepositoryError::revisionConflict(
                            QUuid::fromString(QStringLiteral("{5A1F7C1E-2B3D-4E5F-8A9B-0C1D2E3F4A5B}")), 2, 3)),
                        "SCENE-112", "另一个程序或另一个 Sorvan 副本同时更改了这个 Scene。",
                        "编辑器中的内容已保留。点按「保留我的版本」保存它，另一版本会另存为一个单独的 Scene；或点按「使用另一版本」载入另"
                        "一版本，放弃编辑器中的更改。"},
        DescriptionCase{"MissingPermissionOverTheKind", WorkspaceEditorIssueKind::windowsUnreadable,
                        controlError(true), "SCENE-100", permissionTitle, permissionRecovery},
        DescriptionCase{"MissingPermissionEvenForAnInternalFailure", WorkspaceEditorIssueKind::internalFailure,
                        controlError(true), "SCENE-100", permissionTitle, permissionRecovery},
        DescriptionCase{"AControlErrorWithoutThePermission", WorkspaceEditorIssueKind::windowsUnreadable,
                        controlError(false), "SCENE-101", "暂时无法读取此应用的窗口。", openAndRetry}),
    CaseName());

// A save that found the catalog changed by another program into a file it cannot read says so
// in the words the drawer's banner uses, with the folder and what to do, never as an internal
// error.
TEST(WorkspaceEditorIssue, ASaveOverAnUnreadableCatalogSaysWhyInTheDrawersWords)
{
    // The error carries the path of the file, but the explanation is built from the folder, so the
    // last part of the path has to be dropped on the way.
    const QString catalog = QStringLiteral("/home/alice/Library/Application Support/Sorvan/workspaces-v2.json");
    const QString folder = QStringLiteral("/home/alice/Library/Application Support/Sorvan");
    struct Case {
        WorkspaceRepositoryError cause;
        WorkspaceCatalogReadFailure::Cause expected;
    };
    // Both rows must give the same code and title, so it is the recovery that tells a newer
    // schema, here 3, from a damaged document.
    for (const Case& c : {Case{WorkspaceRepositoryError::unsupportedSchema(3), WorkspaceCatalogReadFailure::Cause::newerVersion},
                          Case{WorkspaceRepositoryError::invalidDocument(QStringLiteral("bad")),
                               WorkspaceCatalogReadFailure::Cause::damaged}}) {
        SCOPED_TRACE(static_cast<int>(c.expected));
        // The cause is not passed on as an exception but folded into the detail of a second error,
        // so the description has to recognise it from that detail.
        const WorkspaceRepositoryError unreadable =
            WorkspaceRepositoryError::readFailed(catalog, WorkspaceRepositoryFailureDetail::from(c.cause));
        const WorkspaceEditorIssueDescription description = workspaceEditorIssueDescription(
            WorkspaceEditorIssueKind::internalFailure, std::make_exception_ptr(unreadable));
        EXPECT_EQ(description.code, QStringLiteral("SCENE-110"));
        EXPECT_EQ(description.title, WorkspaceCatalogReadFailure::savingUnavailable());
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // argument in two.
        EXPECT_EQ(description.recovery, (WorkspaceCatalogReadFailure{c.expected, folder}.explanation()));
    }
}

// Upper-case hexadecimal in groups of 8, 4, 4, 4 and 12. The pattern has no anchors, so it also
// finds a trace in the middle of a longer text, which the check that none is shown relies on.
const QRegularExpression traceForm(QStringLiteral("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"));

// The trace of the issue's one log line.
QString loggedTrace(const LogCapture& log)
{
    // Takes the newest line, so after two reports it gives the trace of the second. With no line,
    // or none with a trace between spaces, the match fails and captured(1) is an empty string,
    // which traceForm then rejects.
    const QStringList lines = log.texts(lcWorkspaceEditor());
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral(" trace=(\\S+) ")).match(lines.isEmpty() ? QString() : lines.back());
    return match.captured(1);
}

// With no error to name, the log gives the context a second time as the original cause. The
// context stays out of the shown text here, unlike that of an incomplete apply.
TEST(WorkspaceEditorIssue, TheTextNamesWhatFailedAndWhatToDoTheLogLineItsCodeAndTrace)
{
    const LogCapture log;
    const WorkspaceEditorIssueReport issue =
        reportWorkspaceEditorIssue(WorkspaceEditorIssueKind::windowAlreadyAssigned,
                                   L10n::Message(QStringLiteral("未能添加窗口。")), nullptr,
                                   QStringLiteral("app=com.example.notes"));
    // Three lines in a fixed order: the result the caller passed, then the title and the recovery
    // of the kind.
    EXPECT_EQ(issue.text(), QStringLiteral("未能添加窗口。\n这个窗口已经放入其他布局位置。\n请选择另一个窗口，或先移除原位置中的窗口。"));
    const QString trace = loggedTrace(log);
    // Without this check, a trace missing on both sides would pass the comparison below.
    EXPECT_TRUE(traceForm.match(trace).hasMatch()) << trace.toStdString();
    EXPECT_EQ(issue.trace, trace);
    // The whole line is compared, so the order of its fields is fixed as well: code, trace,
    // result, context, original.
    EXPECT_EQ(log.texts(lcWorkspaceEditor()),
              QStringList{QStringLiteral("scene issue code=SCENE-103 trace=") + trace
                          + QStringLiteral(" result=未能添加窗口。 context=app=com.example.notes "
                                           "original=app=com.example.notes")});
    EXPECT_EQ(log.records().back().level, LogLevel::error);
}

// Whatever the cause and the language, a person reads words only; the code and the trace that
// match the two up are in the log line.
struct ShownWordsCase {
    const char* name;
    WorkspaceEditorIssueKind kind;
    std::exception_ptr error;
    // Empty except for the incomplete apply, whose context is shown and so has to be free of codes
    // too.
    QString context;
    AppLanguage language;
    const char* code;
};

void PrintTo(const ShownWordsCase& c, std::ostream* os)
{
    *os << c.name;
}

class IssueShownInWords : public ::testing::TestWithParam<ShownWordsCase> {};

TEST_P(IssueShownInWords, ShowsNoCodeOrTraceAndLogsBoth)
{
    const ShownWordsCase& c = GetParam();
    // Has to be in force before the report, as the logged cause and the shown text take the
    // language of the moment they are made.
    const test::InLanguage language(c.language);
    const LogCapture log;
    const QString text =
        reportWorkspaceEditorIssue(c.kind, L10n::Message(QStringLiteral("未能保存场景。")), c.error, c.context).text();
    const QString trace = loggedTrace(log);
    // Ends the test here when nothing was logged: back() below needs a line, and an empty trace
    // would be found in any text.
    ASSERT_TRUE(traceForm.match(trace).hasMatch()) << log.texts(lcWorkspaceEditor()).join(u'\n').toStdString();
    EXPECT_TRUE(log.texts(lcWorkspaceEditor()).back().startsWith(QStringLiteral("scene issue code=") + c.code));
    // The trace in the braces is the outer variable, since the loop's own name begins only after
    // them. Words for “code” in several languages stand beside the code itself, so a translated
    // label is caught too. The search is case-sensitive, hence both “code” and “Code”.
    for (const QString& trace : {trace, QString::fromUtf8(c.code), QStringLiteral("SCENE-"), QStringLiteral("code"),
                                 QStringLiteral("Code"), QStringLiteral("码"), QStringLiteral("コード"),
                                 QStringLiteral("코드"), QStringLiteral("código"), QStringLiteral("codice")})
        EXPECT_FALSE(text.contains(trace)) << trace.toStdString() << " in " << text.toStdString();
    EXPECT_FALSE(traceForm.match(text).hasMatch()) << text.toStdString();
}

// Each row takes a language of its own, and together the rows cover three ways a code is chosen:
// by the kind (SCENE-104), by the error (SCENE-107 and the fallback SCENE-199) and by the missing
// permission (SCENE-100).
INSTANTIATE_TEST_SUITE_P(
    WorkspaceEditorIssue, IssueShownInWords,
    ::testing::Values(
        ShownWordsCase{"InternalFailureInChinese", WorkspaceEditorIssueKind::internalFailure,
                       std::make_exception_ptr(std::runtime_error("disk full")), QString(),
                       AppLanguage::simplifiedChinese, "SCENE-199"},
        ShownWordsCase{"InternalFailureInEnglish", WorkspaceEditorIssueKind::internalFailure,
                       std::make_exception_ptr(std::runtime_error("disk full")), QString(), AppLanguage::english,
                       "SCENE-199"},
        ShownWordsCase{"CatalogNotSavedInGerman", WorkspaceEditorIssueKind::internalFailure,
                       catalogNotSaved(WorkspaceFileError::Kind::writeUnknown), QString(), AppLanguage::german,
                       "SCENE-107"},
        ShownWordsCase{"MissingPermissionInJapanese", WorkspaceEditorIssueKind::windowsUnreadable, controlError(true),
                       QString(), AppLanguage::japanese, "SCENE-100"},
        ShownWordsCase{"IncompleteApplyInKorean", WorkspaceEditorIssueKind::applyIncomplete, nullptr,
                       QStringLiteral("Notes：窗口没有来到最前面。"), AppLanguage::korean, "SCENE-104"},
        ShownWordsCase{"CatalogNotSavedInSpanish", WorkspaceEditorIssueKind::internalFailure,
                       catalogNotSaved(WorkspaceFileError::Kind::writeUnknown), QString(), AppLanguage::spanish,
                       "SCENE-107"},
        ShownWordsCase{"InternalFailureInItalian", WorkspaceEditorIssueKind::internalFailure,
                       std::make_exception_ptr(std::runtime_error("disk full")), QString(), AppLanguage::italian,
                       "SCENE-199"}),
    CaseName());

// An apply that did not complete shows its lines, which say which window failed and why.
TEST(WorkspaceEditorIssue, AnIncompleteApplyShowsItsLinesAfterTheResult)
{
    const LogCapture log;
    // Two lines in one context: the break between them must reach the text as it is, yet the
    // report still makes a single log entry.
    const QString lines = QStringLiteral("本次已排列 1/2 个成员；\nNotes：窗口没有来到最前面。");
    const QString text = reportWorkspaceEditorIssue(WorkspaceEditorIssueKind::applyIncomplete,
                                                    L10n::Message(QStringLiteral("配置已保存，但场景未能完整应用。")), nullptr, lines).text();
    // The lines come between the result and the title, because the recovery at the end sends the
    // reader to the lines above it.
    EXPECT_EQ(text, QStringLiteral("配置已保存，但场景未能完整应用。\n") + lines
                        + QStringLiteral("\n部分窗口未能放入布局位置。\n请按上面各行的说明处理，然后再次应用。"));
    EXPECT_EQ(log.texts(lcWorkspaceEditor()).size(), 1);
}

// An error takes the place that the context fills when there is none: the original cause in the
// log is then the error's type and text.
TEST(WorkspaceEditorIssue, AnErrorIsTheCauseInTheLogAndAnEmptyContextStaysEmpty)
{
    const LogCapture log;
    const QString text = reportWorkspaceEditorIssue(WorkspaceEditorIssueKind::windowsUnreadable,
                                                    L10n::Message(QStringLiteral("未能读取应用窗口。")), controlError(true), QString()).text();
    EXPECT_TRUE(text.contains(QStringLiteral("Sorvan 尚未获得辅助功能权限。"))) << text.toStdString();
    const QStringList lines = log.texts(lcWorkspaceEditor());
    ASSERT_EQ(lines.size(), 1);
    // Nothing stands between the two field names: an empty context is not filled from the error.
    EXPECT_TRUE(lines[0].contains(QStringLiteral(" context= original=sorvan::WorkspaceControlError(")))
        << lines[0].toStdString();
    // The expected ending comes from a second error built the same way, so the logged text may
    // depend on what the error holds but not on which object it is.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("; ") + errorLogText(controlError(true))))
        << lines[0].toStdString();
}

// The folder a person must make writable is named; the log line holds the cause formatted in
// the language in effect, never a table key with its placeholders.
TEST(WorkspaceEditorIssue, ACatalogThatCannotBeWrittenNamesItsFolderAndLogsAFormattedCause)
{
    const LogCapture log;
    const QString text = reportWorkspaceEditorIssue(WorkspaceEditorIssueKind::internalFailure,
                                                    L10n::Message(QStringLiteral("未能保存场景。")),
                                                    catalogNotSaved(WorkspaceFileError::Kind::writeNoPermission), QString()).text();
    // The file name is gone: the folder part of the path alone fills the placeholder in the title.
    EXPECT_TRUE(text.contains(QStringLiteral("“/home/alice/Library/Application Support/Sorvan”"))) << text.toStdString();
    const QStringList lines = log.texts(lcWorkspaceEditor());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_FALSE(lines[0].contains(QStringLiteral("%1$@"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("Sorvan 无法在文件夹“/home/alice/Library/Application Support/Sorvan”中写入 Scene 清单。")))
        << lines[0].toStdString();

    // Takes effect between the two reports: the first was logged in Chinese, and the second has to
    // follow the new language in the same capture.
    const InLanguage english(AppLanguage::english);
    reportWorkspaceEditorIssue(WorkspaceEditorIssueKind::internalFailure,
                                                    L10n::readyText(QStringLiteral("Could not save the Scene.")),
                               catalogNotSaved(WorkspaceFileError::Kind::writeOutOfSpace), QString());
    const QString line = log.texts(lcWorkspaceEditor()).back();
    EXPECT_TRUE(line.contains(QStringLiteral("The disk is full or can hold no more files, so Sorvan cannot save the "
                                             "Scene catalog. (Sorvan.WorkspaceRepositoryError, 14)")))
        << line.toStdString();
    // “无法” occurs in the Chinese title for a full disk, so finding it would mean that the cause
    // was left untranslated.
    EXPECT_FALSE(line.contains(QStringLiteral("无法"))) << line.toStdString();
}

// A shown issue is read again in the language in effect: after a switch it reads in the new
// language, in words only; its one log line stays the only one.
TEST(WorkspaceEditorIssue, AShownIssueFollowsAChangeOfLanguageKeepingItsTrace)
{
    const LogCapture log;
    const WorkspaceEditorIssueReport issue =
        reportWorkspaceEditorIssue(WorkspaceEditorIssueKind::windowAlreadyAssigned,
                                   L10n::Message(QStringLiteral("未能添加窗口。")), nullptr, QString());
    // Switched after the report, unlike in the test above, so text() has to look the words up when
    // it is called.
    const InLanguage english(AppLanguage::english);
    EXPECT_EQ(issue.text(), QStringLiteral("Couldn’t add the window.\nThis window is already in another layout position.\n"
                                           "Choose another window, or first remove the window from its position."));
    EXPECT_EQ(log.texts(lcWorkspaceEditor()).size(), 1);
}

// Both reports get the same kind, result, error and context, so the trace is what has to tell them
// apart.
TEST(WorkspaceEditorIssue, EveryReportHasItsOwnTrace)
{
    const LogCapture log;
    const std::exception_ptr failure = std::make_exception_ptr(std::runtime_error("disk full"));
    const L10n::Message result(QStringLiteral("未能保存场景。"));
    reportWorkspaceEditorIssue(WorkspaceEditorIssueKind::internalFailure, result, failure, QString());
    // Read before the second report, because loggedTrace sees just the newest line.
    const QString first = loggedTrace(log);
    reportWorkspaceEditorIssue(WorkspaceEditorIssueKind::internalFailure, result, failure, QString());
    EXPECT_NE(first, loggedTrace(log));
    EXPECT_EQ(log.texts(lcWorkspaceEditor()).size(), 2);
}

} // namespace
} // namespace sorvan::test
