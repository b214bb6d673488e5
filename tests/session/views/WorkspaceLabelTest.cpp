/*
 * Checks how a label's text is shortened to a given width. Each case measures its width from its
 * own expected text, with the same metrics that the shortening gets, so the cases hold whichever
 * font stands in for "Sans".
 */
#include "session/views/WorkspaceLabel.h"
#include "views/testing/ViewTest.h"

#include <QFont>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace sorvan::test {
namespace {

struct WordCutCase {
    const char* name;
    const char* text;
    const char* expected;  // the text shown, which the label's width just holds
};

void PrintTo(const WordCutCase& c, std::ostream* os)
{
    *os << c.name;
}

class WordCut : public ::testing::TestWithParam<WordCutCase> {
protected:
    // QFontMetrics needs a QGuiApplication, so the environment is ensured once, before the first
    // case measures anything.
    static void SetUpTestSuite() { views::ViewEnvironment::ensure(); }
};

// A text that does not fit is cut after a whole word, with "…"; one that fits is left whole.
TEST_P(WordCut, CutsAfterAWholeWord)
{
    const QFontMetrics metrics{QFont(QStringLiteral("Sans"), 12)};
    const WordCutCase& c = GetParam();
    // For "Fits" this is the width of the whole text, so the case also shows that a text exactly
    // as wide as the room counts as fitting.
    const int width = metrics.horizontalAdvance(QString::fromUtf8(c.expected));
    const QString shown = WorkspaceLabel::elidedAtWord(QString::fromUtf8(c.text), metrics, width);
    EXPECT_EQ(shown, QString::fromUtf8(c.expected));
    // EXPECT_EQ does not stop the test, so a wrong cut is also reported here if it is too wide.
    EXPECT_LE(metrics.horizontalAdvance(shown), width);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WordCut,
    ::testing::Values(
        WordCutCase{"Fits", "Mail could not join.", "Mail could not join."},
        WordCutCase{"CutAfterAWord", "The window did not come to the front; try again.", "The window did not come to…"},
        WordCutCase{"AfterTheSentencesMark", "Mail could not join; move it first.", "Mail could not join;…"},
        WordCutCase{"AWordLongerThanTheRoomIsCut", "Incomprehensibilities", "Incompreh…"},
        WordCutCase{"ChineseBetweenCharacters", "这个窗口在另一个桌面上；请先移过来。", "这个窗口在另一个…"},
        WordCutCase{"NothingFits", "Mail", ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
