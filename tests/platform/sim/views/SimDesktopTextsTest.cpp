/*
 * Checks how the simulated desktop picks the language of its words from a list of preferred
 * language tags, and a few of the words themselves. The texts object is constructed with the list,
 * and the tests then read its language and its phrases.
 */
#include "platform/sim/views/SimDesktopTexts.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace sorvan::sim {
namespace {

// Which of the desktop's languages the simulated system's preferred languages choose, and
// its words.
struct LanguageCase {
    const char* name;
    // Order matters: the first tag that leads to a known language wins, so tlh followed by de-AT
    // gives German.
    QStringList preferred;
    // The tag of the language chosen, which can differ from the one asked for: pt-PT gives pt-BR.
    const char* language;
    // UTF-16, since Latin-1, which is enough for the tag, could not hold the Chinese and Japanese
    // words.
    const char16_t* allDisplays;
};

void PrintTo(const LanguageCase& c, std::ostream* os)
{
    *os << c.name;
}

class SimDesktopLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(SimDesktopLanguage, FollowsTheFirstLanguageItKnows)
{
    const LanguageCase& c = GetParam();
    const SimDesktopTexts texts(c.preferred);
    EXPECT_EQ(texts.language(), QString::fromLatin1(c.language));
    EXPECT_EQ(texts.allDisplays(), QString::fromUtf16(c.allDisplays));
}

INSTANTIATE_TEST_SUITE_P(
    Tags, SimDesktopLanguage,
    ::testing::Values(LanguageCase{"NoneIsEnglish", {}, "en", u"All Displays"},
                      LanguageCase{"SimplifiedByRegion", {"zh-CN"}, "zh-Hans", u"所有显示器"},
                      LanguageCase{"SimplifiedScriptOverRegion", {"zh-Hans-HK"}, "zh-Hans", u"所有显示器"},
                      LanguageCase{"TraditionalByRegion", {"zh_TW"}, "zh-Hant", u"所有顯示器"},
                      LanguageCase{"JapaneseWithRegion", {"ja-JP"}, "ja", u"すべてのディスプレイ"},
                      LanguageCase{"AnyPortugueseIsBrazils", {"pt-PT"}, "pt-BR", u"Todos os monitores"},
                      LanguageCase{"AnUnknownOneIsPassedOver", {"tlh", "de-AT"}, "de", u"Alle Displays"},
                      LanguageCase{"OnlyUnknownOnesAreEnglish", {"tlh", ""}, "en", u"All Displays"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimDesktopTexts, NumbersADisplayWithoutAName)
{
    // With no list given the words are English, as with an empty one.
    EXPECT_EQ(SimDesktopTexts().display(2), QStringLiteral("Display 2"));
    EXPECT_EQ(SimDesktopTexts({QStringLiteral("ko-KR")}).display(2), QStringLiteral("디스플레이 2"));
    EXPECT_EQ(SimDesktopTexts({QStringLiteral("fr")}).cancel(), QStringLiteral("Annuler"));
}

} // namespace
} // namespace sorvan::sim
