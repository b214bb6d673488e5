#include "views/ElidedText.h"
#include "views/SystemFont.h"
#include "views/testing/ViewTest.h"

#include <QFontMetrics>
#include <QStringList>

#include <ostream>

namespace sorvan::views {
namespace {

struct ElideCase {
    const char* name;
    const char* text;
    int maxLines;
    // The lines expected, or none: cut, ending in "…".
    int lines;
    bool cut;
};

void PrintTo(const ElideCase& c, std::ostream* os)
{
    *os << c.name;
}

class ElidedLines : public ::testing::TestWithParam<ElideCase> {
protected:
    static void SetUpTestSuite() { ViewEnvironment::ensure(); }
};

// Lines of at most 120 pixels: a text that fits them is whole, one that does not keeps the
// lines it may and ends the last in "…"; CJK text, without spaces, wraps anywhere.
TEST_P(ElidedLines, AreAsWideAsAllowedAndEndInAnEllipsisWhenCut)
{
    const ElideCase& c = GetParam();
    const QFont font = systemFont(12);
    const QString text = QString::fromUtf8(c.text);
    const QString shown = elidedToLines(text, font, 120, c.maxLines);
    const QStringList lines = shown.split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), c.lines) << shown.toStdString();
    for (const QString& line : lines)
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(line), 120) << line.toStdString();
    EXPECT_EQ(shown.endsWith(QChar(0x2026)), c.cut) << shown.toStdString();
    if (!c.cut) {
        QString joined = shown;
        EXPECT_EQ(joined.remove(QLatin1Char('\n')).remove(QLatin1Char(' ')), QString(text).remove(QLatin1Char(' ')));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Views, ElidedLines,
    ::testing::Values(ElideCase{"Short", "Inbox", 2, 1, false},
                      ElideCase{"TwoLinesAllowed", "A window is opened or chosen", 2, 2, false},
                      ElideCase{"CutOnTheSecondLine", "Beim Anwenden wird ein Fenster geöffnet oder gewählt", 2, 2, true},
                      ElideCase{"CutOnTheOnlyLine", "A window is opened or chosen when applying", 1, 1, true},
                      ElideCase{"JapaneseWrapsAnywhere", "適用時にウインドウを開くか選択します。適用時にウインドウを開くか選択します", 2,
                                2, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ElidedLinesEdges, NoLinesOrNoWidthGiveNothing)
{
    ViewEnvironment::ensure();
    EXPECT_EQ(elidedToLines(QStringLiteral("Inbox"), systemFont(12), 120, 0), QString());
    EXPECT_EQ(elidedToLines(QStringLiteral("Inbox"), systemFont(12), 0, 2), QString());
}

} // namespace
} // namespace sorvan::views
