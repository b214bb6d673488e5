#include "views/LineBreaks.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace sorvan::views {
namespace {

struct EndCase {
    const char* name;
    QString text;
    QString held;
};

std::ostream& operator<<(std::ostream& out, const EndCase& c)
{
    return out << c.name;
}

class EndHeldTogether : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndHeldTogether, JoinsOnlyTheLastFewCharacters)
{
    const EndCase& c = GetParam();
    EXPECT_EQ(withEndHeldTogether(c.text), c.held);
}

const QString wj = QString(QChar(0x2060));
const QString nbsp = QString(QChar(0x00A0));

INSTANTIATE_TEST_SUITE_P(
    Texts, EndHeldTogether,
    ::testing::Values(
        // The last four joined, and the phrase "使用します" whole besides.
        EndCase{"JapaneseJoinsItsLastFour", QStringLiteral("使用します。"),
                QStringLiteral("使") + wj + QStringLiteral("用") + wj + QStringLiteral("し") + wj + QStringLiteral("ま")
                    + wj + QStringLiteral("す") + wj + QStringLiteral("。")},
        EndCase{"ShortLastWordGoesWithThePrevious", QStringLiteral("Change it."),
                QStringLiteral("Change") + nbsp + QStringLiteral("it.")},
        EndCase{"LongLastWordIsLeft", QStringLiteral("Takes effect immediately."),
                QStringLiteral("Takes effect immediately.")},
        EndCase{"OneShortWordAlone", QStringLiteral("OK"), QStringLiteral("OK")},
        EndCase{"OnlyTheLastParagraph", QStringLiteral("First line\nok"), QStringLiteral("First line\nok")},
        // An emoji is two code units: no joiner between its halves.
        // Chinese breaks between any two characters: only its end is held.
        EndCase{"SurrogatePairKeptWhole", QStringLiteral("窗口 完成😀"),
                QStringLiteral("窗口 完") + wj + QStringLiteral("成") + wj + QStringLiteral("😀")},
        EndCase{"Empty", QString(), QString()}),
    [](const auto& info) { return std::string(info.param.name); });

struct PhraseCase {
    const char* name;
    QString text;
    // The text with "|" where a line may break and "+" where it may not, between every two
    // characters of the runs that change.
    QString kept;
};

std::ostream& operator<<(std::ostream& out, const PhraseCase& c)
{
    return out << c.name;
}

class PhrasesKept : public ::testing::TestWithParam<PhraseCase> {};

// A line breaks between Japanese phrases and Korean words, never inside one.
TEST_P(PhrasesKept, JoinsTheCharactersOfAPhrase)
{
    const PhraseCase& c = GetParam();
    QString expected = c.kept;
    expected.replace(QLatin1Char('+'), wj).remove(QLatin1Char('|'));
    EXPECT_EQ(withPhrasesKept(c.text), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PhrasesKept,
    ::testing::Values(
        // A katakana word stays whole; the particle before it may end a line.
        PhraseCase{"KatakanaWord", QStringLiteral("ここをドラッグ"), QStringLiteral("こ+こ+を|ド+ラ+ッ+グ")},
        // Kanji with the kana that follow them: "使用します" is one phrase.
        PhraseCase{"KanjiWithTheirKana", QStringLiteral("に使用します。"), QStringLiteral("に|使+用+し+ま+す。")},
        PhraseCase{"LatinBetweenPhrases", QStringLiteral("App をドラッグ"), QStringLiteral("App を|ド+ラ+ッ+グ")},
        PhraseCase{"KoreanWords", QStringLiteral("창을 끌기"), QStringLiteral("창+을 끌+기")},
        PhraseCase{"ChineseUnchanged", QStringLiteral("将窗口拖到这里"), QStringLiteral("将窗口拖到这里")},
        PhraseCase{"EnglishUnchanged", QStringLiteral("Drag a window here"), QStringLiteral("Drag a window here")},
        // A run longer than a line could hold keeps a break every dozen characters.
        PhraseCase{"LongRunKeepsABreak", QStringLiteral("アアアアアアアアアアアアアア"),
                   QStringLiteral("ア+ア+ア+ア+ア+ア+ア+ア+ア+ア+ア+ア+ア|ア")}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::views
