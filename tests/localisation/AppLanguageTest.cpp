/*
 * Pins the code of each language and the name shown for it. Both arrays here are matched to
 * allAppLanguages by position, so its order, with the system choice first, is part of what is
 * tested. Adding or moving a language there means changing codes and names in step.
 */
#include "localisation/AppLanguage.h"

#include <gtest/gtest.h>

namespace sorvan {
namespace {

TEST(AppLanguage, CodesAreFixedAndReadBackOnlyByExactEquality)
{
    const char* const codes[] = {"system", "zh-Hans", "zh-Hant", "en", "ja", "ko", "de", "fr", "es", "pt-BR", "it"};
    // Ends the test on a size mismatch, because the loop below would otherwise read past the end
    // of codes.
    ASSERT_EQ(std::size(codes), allAppLanguages.size());
    for (std::size_t index = 0; index < allAppLanguages.size(); ++index) {
        EXPECT_EQ(code(allAppLanguages[index]), QString::fromLatin1(codes[index]));
        EXPECT_EQ(appLanguageFromCode(QString::fromLatin1(codes[index])), allAppLanguages[index]);
    }
    for (const char* text : {"", "EN", "zh-hans", "fr-CA", " en", "en ", "pt", "pt_BR", "System"})
        EXPECT_FALSE(appLanguageFromCode(QString::fromLatin1(text)).has_value()) << '"' << text << '"';
}

TEST(AppLanguage, ConcreteLanguagesAreNamedInTheirOwnLanguageWhateverIsInEffect)
{
    const char* const names[] = {"简体中文", "繁體中文", "English", "日本語", "한국어", "Deutsch",
                                 "Français", "Español", "Português (Brasil)", "Italiano"};
    for (const auto inEffect : {AppLanguage::simplifiedChinese, AppLanguage::english, AppLanguage::japanese}) {
        // Starts at 1 to leave out the system choice, so names runs one behind codes: index 3 is
        // "en" in codes and names[2], "English", here.
        for (std::size_t index = 1; index < allAppLanguages.size(); ++index)
            EXPECT_EQ(displayName(allAppLanguages[index], inEffect), QString::fromUtf8(names[index - 1]));
    }
}

TEST(AppLanguage, TheSystemChoiceIsNamedInTheLanguageInEffect)
{
    // Over the program's own string tables.
    EXPECT_EQ(displayName(AppLanguage::system, AppLanguage::simplifiedChinese), QStringLiteral("跟随系统"));
    EXPECT_EQ(displayName(AppLanguage::system, AppLanguage::english), QStringLiteral("Follow System"));
    EXPECT_EQ(displayName(AppLanguage::system, AppLanguage::traditionalChinese), QStringLiteral("跟隨系統"));
}

} // namespace
} // namespace sorvan
