/*
 * Checks the table that maps a localised name to a virtual place, as read from a simulated
 * application bundle. The languages come from the file manager's own AppleLanguages list or, where
 * that cannot be used, from the system's, and the English names are added either way. A case sets
 * up the bundle and the defaults, reads the table and compares it as one line of text; the last
 * test checks that a table, once read, outlives its bundle.
 */
#include "platform/FinderScripting.h"
#include "platform/PreferredLanguages.h"
#include "platform/sim/SimApplicationBundles.h"
#include "platform/sim/SimUserDefaultsSuites.h"
#include "system/finder/FinderVirtualLocationNames.h"

#include <gtest/gtest.h>

#include <QVariantList>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace sorvan {
namespace {

using sim::SimBundle;
using sim::SimStringTables;

// "name:place" entries in the table's order.
std::string describe(const FinderVirtualLocationTable& table)
{
    QStringList entries;
    for (const auto& [name, location] : table)
        entries << name + QLatin1Char(':') + rawValue(location);
    return entries.join(QStringLiteral(", ")).toStdString();
}

// Recents and shared go into one string table and AirDrop into another. A null argument leaves its
// key out altogether, so the French call below, with two nulls, makes one table with one key.
SimStringTables names(const char* recents, const char* shared, const char* airDrop)
{
    SimStringTables tables;
    if (recents)
        tables[QStringLiteral("LocalizableMerged")][QStringLiteral("NE91")] = QString::fromUtf8(recents);
    if (shared)
        tables[QStringLiteral("LocalizableMerged")][QStringLiteral("SD11.4")] = QString::fromUtf8(shared);
    if (airDrop)
        tables[QStringLiteral("Localizable")][QStringLiteral("AirDrop")] = QString::fromUtf8(airDrop);
    return tables;
}

// French lacks two of the three keys and Japanese has no tables at all, so that the cases can show
// what an incomplete localisation adds.
SimBundle bundle()
{
    SimBundle bundle;
    bundle.localizations = {QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("zh_CN"), QStringLiteral("ja")};
    bundle.tables = {
        {QStringLiteral("en"), names("Recents", "Shared", "AirDrop")},
        {QStringLiteral("fr"), names("Récents", nullptr, nullptr)},
        {QStringLiteral("zh_CN"), names("最近使用", "共享", "隔空投送")},
        // "ja" is listed but has no folder.
    };
    return bundle;
}

// The file manager's bundle and defaults as a case leaves them, and the system's languages.
struct NamesCase {
    const char* name;
    std::function<void(sim::SimApplicationBundles&, sim::SimUserDefaultsSuites&)> setUp;
    QStringList systemLanguages;
    std::string expected;
};

void PrintTo(const NamesCase& c, std::ostream* os)
{
    *os << c.name;
}

class VirtualLocationNames : public ::testing::TestWithParam<NamesCase> {};

TEST_P(VirtualLocationNames, ReadsTheFileManagersNamesInItsLanguagesAndEnglish)
{
    sim::SimApplicationBundles bundles;
    sim::SimUserDefaultsSuites suites;
    GetParam().setUp(bundles, suites);
    const platform::InMemoryPreferredLanguages system(GetParam().systemLanguages);

    EXPECT_EQ(describe(readFinderVirtualLocationNames(bundles, suites, system)), GetParam().expected);
}

void install(sim::SimApplicationBundles& bundles, SimBundle contents = bundle())
{
    bundles.install(platform::FinderScripting::bundlePath, std::move(contents));
}

// Takes a QVariant so that a case can also store a list whose entries are not all text.
void setLanguages(sim::SimUserDefaultsSuites& suites, const QVariant& languages)
{
    suites.suiteToEdit(platform::FinderScripting::bundleIdentifier)->set(QStringLiteral("AppleLanguages"), languages);
}

// Entries stand in ascending order of their character codes: é comes after e, so Récents follows
// Recents, and the Chinese names follow the Latin ones.
const std::string englishNames = "AirDrop:airDrop, Recents:recents, Shared:shared";
const std::string withFrench = "AirDrop:airDrop, Recents:recents, Récents:recents, Shared:shared";

INSTANTIATE_TEST_SUITE_P(
    Finder, VirtualLocationNames,
    ::testing::Values(
        NamesCase{"NoBundleNoNames", [](auto&, auto& suites) { setLanguages(suites, QStringList{QStringLiteral("zh-Hans")}); },
                  {QStringLiteral("en")}, ""},
        NamesCase{"FileManagerLanguagesAndEnglish",
                  [](auto& bundles, auto& suites) {
                      // zh-Hans-CN is matched to zh_CN. French is second in this list and first in
                      // the system's, yet Récents is not expected: the first match is used,
                      // together with English.
                      install(bundles);
                      setLanguages(suites, QStringList{QStringLiteral("zh-Hans-CN"), QStringLiteral("fr")});
                  },
                  {QStringLiteral("fr")},
                  englishNames + ", 共享:shared, 最近使用:recents, 隔空投送:airDrop"},
        NamesCase{"AMissingKeyAddsNothingButAirDropIsAlwaysEntered",
                  [](auto& bundles, auto& suites) {
                      install(bundles);
                      // fr-CA falls back to fr, whose table holds only the recents key, so Récents
                      // is the single name added to the English ones.
                      setLanguages(suites, QStringList{QStringLiteral("fr-CA")});
                  },
                  {}, withFrench},
        NamesCase{"SystemLanguagesWhenTheSuiteHasNoList", [](auto& bundles, auto&) { install(bundles); },
                  {QStringLiteral("zh-Hans-CN")}, englishNames + ", 共享:shared, 最近使用:recents, 隔空投送:airDrop"},
        NamesCase{"SystemLanguagesWhenTheListHoldsANonText",
                  [](auto& bundles, auto& suites) {
                      install(bundles);
                      // One number rules out the whole list: its zh-Hans-CN is ignored and the
                      // system's French is used.
                      setLanguages(suites, QVariantList{QStringLiteral("zh-Hans-CN"), 1});
                  },
                  {QStringLiteral("fr")}, withFrench},
        NamesCase{"SystemLanguagesWhenTheSuiteCannotBeOpened",
                  [](auto& bundles, auto& suites) {
                      install(bundles);
                      setLanguages(suites, QStringList{QStringLiteral("zh-Hans-CN")});
                      suites.refuse(platform::FinderScripting::bundleIdentifier, true);
                  },
                  {QStringLiteral("fr")}, withFrench},
        NamesCase{"ALocalisationWithoutFolderIsSkipped",
                  [](auto& bundles, auto& suites) {
                      install(bundles);
                      setLanguages(suites, QStringList{QStringLiteral("ja")});
                  },
                  {}, englishNames},
        NamesCase{"EnglishEvenWhenTheBundleDoesNotListIt",
                  [](auto& bundles, auto& suites) {
                      SimBundle unlisted = bundle();
                      // Only the list of localisations is cut; the English tables remain in the
                      // bundle. German matches nothing, and the Chinese names are not expected
                      // either, although zh_CN is the one localisation listed.
                      unlisted.localizations = {QStringLiteral("zh_CN")};
                      install(bundles, unlisted);
                      setLanguages(suites, QStringList{QStringLiteral("de")});
                  },
                  {}, englishNames}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VirtualLocationNamesOfTheProcess, AreReadOnceAndKept)
{
    auto bundles = std::make_shared<sim::SimApplicationBundles>();
    install(*bundles);
    auto suites = std::make_shared<sim::SimUserDefaultsSuites>();
    // With no language in the suite or the system, the table holds the English names alone.
    const FinderVirtualLocationNames names(bundles, suites,
                                           std::make_shared<platform::InMemoryPreferredLanguages>(QStringList{}));

    EXPECT_EQ(describe(names.table()), englishNames);
    // A new read would now find no bundle and give an empty table, as in the first case of the
    // suite above.
    bundles->remove(platform::FinderScripting::bundlePath);
    EXPECT_EQ(describe(names.table()), englishNames) << "a later change is not picked up";
}

} // namespace
} // namespace sorvan
