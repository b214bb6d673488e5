#include "views/ElidedText.h"
#include "views/SystemFont.h"
#include "views/testing/ViewTest.h"

#include <QFontMetrics>
#include <QStringList>
#include <QTextBoundaryFinder>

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
        // Word joiners, which draw nothing, keep Japanese phrases and Korean words whole.
        QString joined = shown;
        EXPECT_EQ(joined.remove(QLatin1Char('\n')).remove(QLatin1Char(' ')).remove(QChar(0x2060)),
                  QString(text).remove(QLatin1Char(' ')));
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

// One character alone on a line ("グ") reads as a stray mark: at every width the lines keep
// the whole text, none wider than allowed, none holding a single character.
struct LoneCase {
    const char* name;
    const char* text;
};

void PrintTo(const LoneCase& c, std::ostream* os)
{
    *os << c.name;
}

bool holdsOneCharacter(const QString& line)
{
    const QString trimmed = line.trimmed();
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    return !trimmed.isEmpty() && graphemes.toNextBoundary() == trimmed.size();
}

class WrappedLines : public ::testing::TestWithParam<LoneCase> {
protected:
    static void SetUpTestSuite() { ViewEnvironment::ensure(); }
};

TEST_P(WrappedLines, NeverLeaveOneCharacterAlone)
{
    const QFont font = systemFont(12);
    const QString text = QString::fromUtf8(GetParam().text);
    const QFontMetrics metrics(font);
    // From the narrowest a tile lets its texts be (about eight characters) to one line.
    for (int width = 8 * metrics.averageCharWidth(); width <= metrics.horizontalAdvance(text) + 8; ++width) {
        const QString shown = elidedToLines(text, font, width, 8);
        const QStringList lines = shown.split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            EXPECT_LE(metrics.horizontalAdvance(line), width) << width << ": " << line.toStdString();
            EXPECT_FALSE(lines.size() > 1 && holdsOneCharacter(line)) << width << ": " << shown.toStdString();
        }
        // Word joiners, which draw nothing, keep Japanese phrases and Korean words whole.
        QString joined = shown;
        EXPECT_EQ(joined.remove(QLatin1Char('\n')).remove(QLatin1Char(' ')).remove(QChar(0x2060)),
                  QString(text).remove(QLatin1Char(' ')))
            << width << ": " << shown.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Views, WrappedLines,
    ::testing::Values(LoneCase{"Japanese", "ここにウインドウまたは App をドラッグ"},
                      LoneCase{"Chinese", "将窗口或 App 拖到这里"},
                      LoneCase{"Korean", "여기로 창이나 App을 끌어 놓으세요"},
                      LoneCase{"JapaneseSentence", "適用時にウインドウを開くか選択します。"},
                      LoneCase{"English", "Drag a window or app here"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ElidedLinesEdges, NoLinesOrNoWidthGiveNothing)
{
    ViewEnvironment::ensure();
    EXPECT_EQ(elidedToLines(QStringLiteral("Inbox"), systemFont(12), 120, 0), QString());
    EXPECT_EQ(elidedToLines(QStringLiteral("Inbox"), systemFont(12), 0, 2), QString());
}

} // namespace
} // namespace sorvan::views
