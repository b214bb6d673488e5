/*
 * Runs saved workspace names through workspaceDisplayName and compares the result with the text
 * expected on one line. A table row gives the saved and the shown form, and the test body puts the
 * isolate marks around the shown one. Line breaks, tabs and vertical spaces turn into spaces,
 * while other controls and direction controls vanish.
 */
#include "model/WorkspaceDisplayName.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>

namespace sorvan {
namespace {

using namespace std::string_view_literals;

struct DisplayNameCase {
    const char* name;
    std::u16string_view saved;
    // Without the isolate around it, which every non-empty name gets.
    std::u16string_view shown;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing row would be printed as
// raw bytes.
void PrintTo(const DisplayNameCase& c, std::ostream* os)
{
    *os << c.name;
}

class WorkspaceDisplayNameOf : public ::testing::TestWithParam<DisplayNameCase> {};

TEST_P(WorkspaceDisplayNameOf, ShowsTheNameOnOneLineIsolatedAndWithoutDirectionControls)
{
    // The explicit size matters for the row with U+0000: without it fromUtf16 stops at the first
    // null, and that name would end after "a".
    const QString saved = QString::fromUtf16(GetParam().saved.data(), GetParam().saved.size());
    const QString shown = QString::fromUtf16(GetParam().shown.data(), GetParam().shown.size());
    // Only a saved name that is itself empty goes without the isolate; an empty shown form alone
    // is not enough.
    const QString expected = shown.isEmpty() && saved.isEmpty() ? QString() : u'\u2068' + shown + u'\u2069';
    EXPECT_EQ(workspaceDisplayName(saved), expected);
}

// The lambda at the end turns row names into test names, so they must be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Names, WorkspaceDisplayNameOf,
    ::testing::Values(
        DisplayNameCase{"Plain", u"Writing and Browsing"sv, u"Writing and Browsing"sv},
        DisplayNameCase{"Chinese", u"写作与浏览"sv, u"写作与浏览"sv},
        DisplayNameCase{"JapaneseAndKorean", u"執筆 · 글쓰기"sv, u"執筆 · 글쓰기"sv},
        DisplayNameCase{"Hebrew", u"כתיבה"sv, u"כתיבה"sv},
        DisplayNameCase{"Empty", u""sv, u""sv},
        DisplayNameCase{"OnlySpacesStayAsTheyAre", u"   "sv, u"   "sv},
        DisplayNameCase{"InnerSpacesStay", u"a  b"sv, u"a  b"sv},
        DisplayNameCase{"LineFeed", u"Line one\nLine two"sv, u"Line one Line two"sv},
        DisplayNameCase{"CarriageReturnLineFeedIsOneSpace", u"Line one\r\nLine two"sv, u"Line one Line two"sv},
        DisplayNameCase{"LoneCarriageReturn", u"a\rb"sv, u"a b"sv},
        DisplayNameCase{"TwoLineFeeds", u"a\n\nb"sv, u"a  b"sv},
        DisplayNameCase{"UnicodeLineAndParagraphSeparators", u"a\u2028b\u2029c\u0085d"sv, u"a b c d"sv},
        DisplayNameCase{"TabAndVerticalSpaces", u"a\tb\vc\fd"sv, u"a b c d"sv},
        DisplayNameCase{"OtherControlsAreDropped", u"a\u0000b\u0007c\u009Bd"sv, u"abcd"sv},
        DisplayNameCase{"RightToLeftOverride", u"evil\u202Eexe.txt"sv, u"evilexe.txt"sv},
        DisplayNameCase{"EmbeddingsAndOverrides", u"\u202Aa\u202Bb\u202Cc\u202Dd\u202Ee"sv, u"abcde"sv},
        DisplayNameCase{"IsolatesOfTheirOwn", u"\u2066a\u2067b\u2068c\u2069"sv, u"abc"sv},
        DisplayNameCase{"MarksStay", u"a\u200Fb\u200Ec"sv, u"a\u200Fb\u200Ec"sv},
        DisplayNameCase{"SurrogatePairsStay", u"Plan \U0001F680"sv, u"Plan \U0001F680"sv}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan
