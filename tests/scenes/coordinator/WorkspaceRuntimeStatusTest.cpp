/*
 * Checks what a workspace's runtime status tells its card: the text, if there is one, and whether
 * the status is transient. A table covers the statuses one by one, and two plain tests cover
 * equality and the change of language. The text is not stored in the status but resolved at each
 * read, so the expected texts are resolved inside the test as well.
 */
#include "CoordinatorTestSupport.h"

#include "localisation/L10n.h"
#include "localisation/Localization.h"

namespace sorvan::test {
namespace {

// The rows are built before the test bodies run, so they hold a message instead of a finished
// string. The body resolves it in the same language that displayText() uses.
struct DisplayTextCase {
    const char* name;
    WorkspaceRuntimeStatus status;
    bool transient;
    std::optional<L10n::Message> text;  // resolved in the language in effect
};

void PrintTo(const DisplayTextCase& c, std::ostream* os)
{
    *os << c.name;
}

class RuntimeStatusText : public ::testing::TestWithParam<DisplayTextCase> {};

TEST_P(RuntimeStatusText, IsTheCardsStatusLine)
{
    const DisplayTextCase& c = GetParam();
    EXPECT_EQ(c.status.isTransient(), c.transient);
    // An absent message has to match an absent text. An empty string would not do, because the
    // optionals are compared as such.
    const std::optional<QString> expected = c.text ? std::optional(L10n::text(*c.text)) : std::nullopt;
    EXPECT_EQ(c.status.displayText(), expected);
}

// The "%1$@" message passes its argument through unchanged, so an empty partial text gives a
// present but empty line, unlike closed, open and unconfirmed, which give none. For
// awaitingWindows(3, 2) the first placeholder takes 3, the arranged items, and the second takes 2,
// the waiting ones.
INSTANTIATE_TEST_SUITE_P(
    WorkspaceRuntimeStatus, RuntimeStatusText,
    ::testing::Values(
        DisplayTextCase{"PartialKeepsItsText", WorkspaceRuntimeStatus::partial(QStringLiteral("本次已排列")), false,
                        L10n::Message(QStringLiteral("%1$@"), {QStringLiteral("本次已排列")})},
        DisplayTextCase{"PartialWithAnEmptyTextIsEmptyNotAbsent", WorkspaceRuntimeStatus::partial(QString()), false,
                        L10n::Message(QStringLiteral("%1$@"), {QString()})},
        DisplayTextCase{"BlockedKeepsItsText", WorkspaceRuntimeStatus::blocked(QStringLiteral("a；b")), false,
                        L10n::Message(QStringLiteral("%1$@"), {QStringLiteral("a；b")})},
        DisplayTextCase{"AwaitingWindowsCountsBoth", WorkspaceRuntimeStatus::awaitingWindows(3, 2), false,
                        L10n::Message(QStringLiteral("已排列 %1$@ 项 · %2$@ 项等待窗口"),
                                      {QStringLiteral("3"), QStringLiteral("2")})},
        DisplayTextCase{"Opening", WorkspaceRuntimeStatus::opening(), true, L10n::Message(QStringLiteral("正在打开"))},
        DisplayTextCase{"Closing", WorkspaceRuntimeStatus::closing(), true, L10n::Message(QStringLiteral("正在关闭"))},
        DisplayTextCase{"Deleting", WorkspaceRuntimeStatus::deleting(), true, L10n::Message(QStringLiteral("正在删除"))},
        DisplayTextCase{"ClosedHasNone", WorkspaceRuntimeStatus::closed(), false, std::nullopt},
        DisplayTextCase{"OpenHasNone", WorkspaceRuntimeStatus::open(), false, std::nullopt},
        DisplayTextCase{"UnconfirmedHasNone", WorkspaceRuntimeStatus::unconfirmed(), false, std::nullopt}),
    CaseName());

TEST(WorkspaceRuntimeStatus, EqualOnlyInCaseAndPayload)
{
    EXPECT_EQ(WorkspaceRuntimeStatus(), WorkspaceRuntimeStatus::closed());
    // The same payload in two different cases must differ. The next line swaps the counts, so
    // comparing only their sum, 3 both times, would not pass.
    EXPECT_NE(WorkspaceRuntimeStatus::partial(QStringLiteral("a")), WorkspaceRuntimeStatus::blocked(QStringLiteral("a")));
    EXPECT_NE(WorkspaceRuntimeStatus::awaitingWindows(1, 2), WorkspaceRuntimeStatus::awaitingWindows(2, 1));
    EXPECT_EQ(WorkspaceRuntimeStatus::awaitingWindows(1, 2), WorkspaceRuntimeStatus::awaitingWindows(1, 2));
}

TEST(WorkspaceRuntimeStatus, ItsTextFollowsTheLanguageAtEachRead)
{
    // One object, made once and read in both languages: a text fixed at construction would come
    // out in Chinese twice.
    const WorkspaceRuntimeStatus status = WorkspaceRuntimeStatus::awaitingWindows(3, 2);
    const QString chinese = *status.displayText();
    Localization::shared().setResolved(AppLanguage::english);
    const QString english = *status.displayText();
    Localization::shared().setResolved(AppLanguage::simplifiedChinese);
    EXPECT_EQ(chinese, QStringLiteral("已排列 3 项 · 2 项等待窗口"));
    EXPECT_EQ(english, QStringLiteral("3 arranged · 2 waiting for a window"));
}

} // namespace
} // namespace sorvan::test
