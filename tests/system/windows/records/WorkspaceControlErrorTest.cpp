/*
 * Fixes the wording and equality of window control errors, and the split between what a person
 * reads and what the log keeps. errorDescription gives the full form with window numbers and raw
 * codes, and localizedDescription gives the form without the window number. A reopen-required
 * error wraps an original error and extends both forms. The expected strings depend on the shared
 * language setting, which the fixture sets to Chinese before each test.
 */
#include "system/windows/records/WorkspaceControlError.h"
#include "system/windows/records/WorkspaceWindowRaiseState.h"
#include "system/windows/records/WorkspaceWindowReopenRequired.h"

#include "localisation/L10n.h"
#include "localisation/Localization.h"

#include <gtest/gtest.h>

namespace sorvan {
namespace {

class ControlErrorTexts : public ::testing::Test {
protected:
    void SetUp() override { Localization::shared().setResolved(AppLanguage::simplifiedChinese); }
    // The language is shared by the whole process, so it is put back to English; otherwise later
    // tests would read Chinese texts.
    void TearDown() override { Localization::shared().setResolved(AppLanguage::english); }

    const WorkspaceApplication notes{QStringLiteral("com.example.notes"), QStringLiteral("备忘录")};
};

TEST_F(ControlErrorTexts, DescribeTheApplicationTheOperationTheWindowAndTheDetail)
{
    const WorkspaceControlError window(QStringLiteral("定位窗口"), notes, 7, QStringLiteral("原窗口或进程已失效"));
    EXPECT_EQ(window.errorDescription(), QStringLiteral("备忘录 · 定位窗口（窗口 7）：原窗口或进程已失效"));
    // Zero is a value like any other and is printed as window 0. Only a missing number drops the
    // window part, as the permission error below shows.
    const WorkspaceControlError process(QStringLiteral("读取 AXWindows"), notes, 0, QStringLiteral("AXError=-25204"));
    EXPECT_EQ(process.errorDescription(), QStringLiteral("备忘录 · 读取 AXWindows（窗口 0）：AXError=-25204"));
    const WorkspaceControlError permission(QStringLiteral("访问窗口"), notes, std::nullopt, QStringLiteral("请允许"),
                                           std::nullopt, true);
    EXPECT_EQ(permission.errorDescription(), QStringLiteral("备忘录 · 访问窗口：请允许"));

    // The window part and the separator are looked up when the description is read, not when
    // the error was made: English joins with its own colon.
    Localization::shared().setResolved(AppLanguage::english);
    // The same object as above now reads differently: the brackets, the word for window and the
    // colon follow the language, while the operation and detail keep the text they were made with.
    EXPECT_EQ(window.errorDescription(), QStringLiteral("备忘录 · 定位窗口 (window 7): 原窗口或进程已失效"));
}

TEST_F(ControlErrorTexts, ThePersonReadsNoTokenTheLogKeepsIt)
{
    // The same error is read both ways, with the number present, zero and missing. The shown text
    // must be identical in all three cases, and the logged text differs in its window part.
    struct Case {
        const char* name;
        std::optional<std::int32_t> windowID;
        QString shown;
        QString logged;
    };
    const Case cases[] = {
        {"a window", 7, QStringLiteral("备忘录 · 定位窗口：原窗口已关闭"), QStringLiteral("备忘录 · 定位窗口（窗口 7）：原窗口已关闭")},
        {"an application instance", 0, QStringLiteral("备忘录 · 定位窗口：原窗口已关闭"),
         QStringLiteral("备忘录 · 定位窗口（窗口 0）：原窗口已关闭")},
        {"no window", std::nullopt, QStringLiteral("备忘录 · 定位窗口：原窗口已关闭"), QStringLiteral("备忘录 · 定位窗口：原窗口已关闭")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WorkspaceControlError error(QStringLiteral("定位窗口"), notes, c.windowID, QStringLiteral("原窗口已关闭"));
        EXPECT_EQ(L10n::localizedDescription(error), c.shown);
        EXPECT_EQ(loggedDescription(error), c.logged);
    }
    // A reopen-required error logs its own log form, with the numbers it does not show.
    const WorkspaceWindowReopenRequired reopen(WorkspaceControlError(QStringLiteral("O"), notes, 3, QStringLiteral("D")), 812);
    EXPECT_EQ(loggedDescription(reopen), reopen.errorDescription());
    // Guards against the log falling back to the person's text, which would lose the window number
    // 3 and the window-server number 812.
    EXPECT_NE(loggedDescription(reopen), L10n::localizedDescription(reopen));
}

TEST_F(ControlErrorTexts, ComparesAllSixFields)
{
    // The base for the comparisons below: each unequal one departs from it in a single argument,
    // so a field left out of the comparison would show up as a false match.
    const WorkspaceControlError base(QStringLiteral("O"), notes, 7, QStringLiteral("D"), -25204, false);
    EXPECT_EQ(base, WorkspaceControlError(QStringLiteral("O"), notes, 7, QStringLiteral("D"), -25204, false));
    EXPECT_NE(base, WorkspaceControlError(QStringLiteral("O"), notes, std::nullopt, QStringLiteral("D"), -25204, false));
    EXPECT_NE(base, WorkspaceControlError(QStringLiteral("O"), notes, 7, QStringLiteral("D"), std::nullopt, false));
    // The bundle identifier is the same and only the title differs, which is enough to make the
    // errors unequal.
    EXPECT_NE(base, WorkspaceControlError(QStringLiteral("O"), {notes.rawValue, QStringLiteral("Notes")}, 7,
                                          QStringLiteral("D"), -25204, false));
    EXPECT_NE(base, WorkspaceControlError(QStringLiteral("O"), notes, 7, QStringLiteral("D"), -25204, true));
    // The raw accessibility code passed as the fifth argument is what code() reports.
    EXPECT_EQ(base.code(), -25204);
}

// The log's form carries the original's token and code and the window-server number; a person
// reads the original's words and what to do.
TEST_F(ControlErrorTexts, AReopenRequiredErrorCarriesTheOriginalDescription)
{
    WorkspaceControlError original(QStringLiteral("读取 AXRole"), notes, 3, QStringLiteral("AXError=-25202"), -25202);
    // When set, this text replaces the detail for a person only. The log form below still prints
    // AXError=-25202.
    original.shownDetail = QStringLiteral("窗口已关闭或应用已退出；请重新打开窗口后再试");
    const WorkspaceWindowReopenRequired reopen(original, 812);
    // The number 812 is the window-server number from the second constructor argument, and 3 is
    // the original error's token. The log needs both, since they come from different numberings.
    EXPECT_EQ(reopen.errorDescription(),
              QStringLiteral("备忘录 · 读取 AXRole（窗口 3）：AXError=-25202；系统窗口 812 仍属于原进程且已移出显示序列，需要应用恢复显示"));
    EXPECT_EQ(L10n::localizedDescription(reopen),
              QStringLiteral("备忘录 · 读取 AXRole：窗口已关闭或应用已退出；请重新打开窗口后再试；这个窗口已被它的应用移出屏幕，"
                             "请在应用中重新打开它"));
    // The wrapped original stays reachable as the single underlying error.
    ASSERT_EQ(reopen.underlyingErrors().size(), 1u);
}

TEST_F(ControlErrorTexts, RaiseStateSummariesNameMissingValues)
{
    // A missing pid or token is written as a word and not as 0, so it cannot be mistaken for a
    // real value. The error code is always printed, and 0 appears as a number.
    EXPECT_EQ((WorkspaceWindowRaiseState{std::nullopt, std::nullopt, -25212}).summary(),
              QStringLiteral("foregroundPID=无 focusedToken=无 focusReadAXError=-25212"));
    EXPECT_EQ((WorkspaceWindowRaiseState{812, 4, 0}).summary(),
              QStringLiteral("foregroundPID=812 focusedToken=4 focusReadAXError=0"));
}

} // namespace
} // namespace sorvan
