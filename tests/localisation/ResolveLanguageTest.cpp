/*
 * Checks how the language in effect is derived from a stored code and the system's list of
 * preferred languages. A stored code counts only if it is exactly one of the known concrete codes;
 * otherwise the list is walked in order until a tag decides, and English is the last resort.
 */
#include "localisation/Localization.h"

#include <gtest/gtest.h>

namespace sorvan {
namespace {

TEST(ResolveLanguage, AStoredCodeWinsOverTheSystem)
{
    const QStringList japanese{QStringLiteral("ja-JP")};
    EXPECT_EQ(Localization::resolveLanguage(QStringLiteral("fr"), japanese), AppLanguage::french);
    EXPECT_EQ(Localization::resolveLanguage(QStringLiteral("zh-Hant"), {}), AppLanguage::traditionalChinese);
    EXPECT_EQ(Localization::resolveLanguage(QStringLiteral("pt-BR"), japanese), AppLanguage::brazilianPortuguese);
    // No code, or the system choice: the system decides.
    for (const auto& stored : {std::optional<QString>(), std::optional<QString>(QStringLiteral("system")),
                               std::optional<QString>(QString()), std::optional<QString>(QStringLiteral("EN")),
                               std::optional<QString>(QStringLiteral("fr-CA"))}) {
        // Stored codes are matched more strictly than system tags. A stored "fr-CA" is no known
        // code, so the system's ja-JP decides, although the tag fr_CA in the system's list does
        // give French in the next test.
        EXPECT_EQ(Localization::resolveLanguage(stored, japanese), AppLanguage::japanese)
            << (stored ? stored->toStdString() : "(absent)");
    }
}

TEST(ResolveLanguage, TheFirstSystemLanguageThatDecidesWins)
{
    struct Case {
        QStringList preferred;
        AppLanguage expected;
    };
    // Builds the system's preference list from plain literals, so that each case below stays on
    // one line.
    const auto list = [](std::initializer_list<const char*> tags) {
        QStringList result;
        for (const char* tag : tags)
            result << QString::fromLatin1(tag);
        return result;
    };
    // Tags are compared without regard to case and may be split by hyphens or underscores. For
    // Chinese an explicit script outweighs the region: zh-Hans-HK is Simplified, while zh-HK, with
    // no script, is Traditional, and a bare zh is Simplified. A tag that matches nothing is
    // skipped, so nl-NL followed by de-DE gives German, but nl-NL followed by ru runs out and
    // gives English. Tags made only of separators are skipped likewise.
    const Case cases[] = {
        {list({"zh-Hant-TW"}), AppLanguage::traditionalChinese},
        {list({"zh-Hans-HK"}), AppLanguage::simplifiedChinese},
        {list({"zh-HK"}), AppLanguage::traditionalChinese},
        {list({"zh-MO"}), AppLanguage::traditionalChinese},
        {list({"zh_TW"}), AppLanguage::traditionalChinese},
        {list({"zh-CN"}), AppLanguage::simplifiedChinese},
        {list({"zh"}), AppLanguage::simplifiedChinese},
        {list({"ZH-HANT"}), AppLanguage::traditionalChinese},
        {list({"pt-PT"}), AppLanguage::brazilianPortuguese},
        {list({"pt"}), AppLanguage::brazilianPortuguese},
        {list({"en-GB"}), AppLanguage::english},
        {list({"fr_CA"}), AppLanguage::french},
        {list({"de-AT"}), AppLanguage::german},
        {list({"es-419"}), AppLanguage::spanish},
        {list({"it-CH"}), AppLanguage::italian},
        {list({"ja-JP"}), AppLanguage::japanese},
        {list({"ko-KR"}), AppLanguage::korean},
        {list({"nl-NL", "de-DE"}), AppLanguage::german},
        {list({"nl-NL", "ru"}), AppLanguage::english},
        {list({}), AppLanguage::english},
        {list({"--", "__", "-_-", "", "ko"}), AppLanguage::korean},
        {list({"en-US", "zh-Hans"}), AppLanguage::english},
        // A code with a hyphen never equals a single part.
        {list({"Hans", "BR", "ja"}), AppLanguage::japanese},
        // "system" is a choice, never a language in effect.
        {list({"system", "de"}), AppLanguage::german},
        {list({"C"}), AppLanguage::english},
    };
    for (const auto& testCase : cases) {
        // Passes no stored code, so that the result depends on the preference list alone.
        EXPECT_EQ(Localization::resolveLanguage(std::nullopt, testCase.preferred), testCase.expected)
            << testCase.preferred.join(QLatin1Char(',')).toStdString();
    }
}

} // namespace
} // namespace sorvan
