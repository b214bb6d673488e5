/*
 * Checks the choice of a bundle's localizations for a user's languages, as a table of inputs and
 * expected lists run through one parameterized body. Preferences are tried in order, and the
 * result keeps the spelling the bundle uses.
 */
#include "platform/ApplicationBundle.h"

#include <gtest/gtest.h>

#include <ostream>

namespace sorvan::platform {
namespace {

struct LocalizationCase {
    const char* name;
    QStringList localizations;
    QStringList preferences;
    QStringList expected;
};

void PrintTo(const LocalizationCase& c, std::ostream* os)
{
    *os << c.name;
}

class PreferredLocalizations : public ::testing::TestWithParam<LocalizationCase> {};

TEST_P(PreferredLocalizations, ChoosesTheBestMatchOfTheFirstLanguageThatMatches)
{
    const LocalizationCase& c = GetParam();
    EXPECT_EQ(preferredLocalizations(c.localizations, c.preferences), c.expected);
}

// Shared by several rows; its Chinese entries name regions but no script, so a script in the
// preference has to be matched to a region.
const QStringList chinese{QStringLiteral("en"), QStringLiteral("zh_CN"), QStringLiteral("zh_TW")};

// For fr-CA, de-AT, en against en and de, French matches nothing and de-AT settles on de, so the
// exact match for en is never reached. For en-GB, plain en beats en_AU although it is listed
// later. Without a match or without preferences the result is empty, with no fallback to the first
// localization.
INSTANTIATE_TEST_SUITE_P(
    Bundles, PreferredLocalizations,
    ::testing::Values(
        LocalizationCase{"SimplifiedChineseOfTheMainland", chinese, {QStringLiteral("zh-Hans-CN")}, {QStringLiteral("zh_CN")}},
        LocalizationCase{"TraditionalChineseOfTaiwan", chinese, {QStringLiteral("zh-Hant-TW")}, {QStringLiteral("zh_TW")}},
        LocalizationCase{"HongKongIsWrittenInTraditionalCharacters", chinese, {QStringLiteral("zh-HK")},
                         {QStringLiteral("zh_TW")}},
        LocalizationCase{"CaseAndUnderscoresDoNotMatter", {QStringLiteral("zh-Hans")}, {QStringLiteral("ZH_hans")},
                         {QStringLiteral("zh-Hans")}},
        LocalizationCase{"NoRegionWinsOverAnotherRegion", {QStringLiteral("en_AU"), QStringLiteral("en")},
                         {QStringLiteral("en-GB")}, {QStringLiteral("en")}},
        LocalizationCase{"TheSameRegionWinsOverNoRegion",
                         {QStringLiteral("pt"), QStringLiteral("pt_PT"), QStringLiteral("pt_BR")},
                         {QStringLiteral("pt-BR")}, {QStringLiteral("pt_BR")}},
        LocalizationCase{"ALanguageWithoutMatchIsPassedOver", {QStringLiteral("en"), QStringLiteral("de")},
                         {QStringLiteral("fr-CA"), QStringLiteral("de-AT"), QStringLiteral("en")}, {QStringLiteral("de")}},
        LocalizationCase{"NothingMatches", {QStringLiteral("en"), QStringLiteral("de")}, {QStringLiteral("ja")}, {}},
        LocalizationCase{"NoPreferences", chinese, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::platform
