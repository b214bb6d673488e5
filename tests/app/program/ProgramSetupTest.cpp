/*
 * Checks how a setup's JSON becomes a ProgramSetup, which keys and values are refused, and where
 * the default home lies. Most tests start from one minimal valid desktop, add or replace keys, and
 * send the result through the text parser, so a failure points at the changed key. Parameterised
 * cases cover the refusals, by the path the error carries, and the environment variable behind the
 * default home, which is put back after each case. The last suite loads the shipped setups from
 * the resource folder and cross-checks their Scene against the desktop in the same file.
 */
#include "app/program/ProgramSetup.h"
#include "localisation/ResourceDirectory.h"
#include "model/WorkspaceCatalogDocument.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace sorvan::test {
namespace {

// The smallest fixture: one display with one Space, no process.
json::Value desktop()
{
    // The visible frame ends where the frame does: it starts 25 lower and is 25 shorter, so 25 +
    // 875 = 900.
    return json::parse(R"({
        "osVersion": "Version 14.5",
        "separateSpaces": true,
        "displays": [{"id": 1, "name": "Built-in", "frame": {"x": 0, "y": 0, "width": 1440, "height": 900},
                      "visibleFrame": {"x": 0, "y": 25, "width": 1440, "height": 875},
                      "vendorNumber": 1, "modelNumber": 2, "serialNumber": 3, "backingScaleFactor": 2,
                      "spaces": [{"id": 1, "uuid": "", "type": 0}], "currentSpace": 1}],
        "processes": [],
        "windows": []
    })");
}

// Encodes the value back to text, so that each test runs the same text parser. The second argument
// is the folder a relative home is resolved against.
ProgramSetup parsed(const json::Value& root)
{
    return ProgramSetup::parse(json::encodeCompact(root), QStringLiteral("/setups"));
}

TEST(ProgramSetup, ReadsTheDesktopAndItsOwnKeys)
{
    json::Value root = desktop();
    root["home"] = "homes/alice";
    root["sceneCatalog"] = json::parse(R"({"schemaVersion": 2, "anything": [1]})");
    // The numbers cover the edges of the integer types: -3 needs a signed one, and
    // 18446744073709551615 is 2^64 - 1, which a signed 64-bit integer can't hold.
    root["userDefaults"] = json::parse(
        R"({"text": "a", "flag": true, "count": -3, "big": 18446744073709551615, "ratio": 0.5,
            "list": ["x", 1], "map": {"k": false}, "gone": null})");
    const ProgramSetup setup = parsed(root);

    EXPECT_EQ(setup.desktop.displays.size(), 1u);
    EXPECT_EQ(setup.homePath, QStringLiteral("/setups/homes/alice")) << "relative to the setup's folder";
    EXPECT_EQ(setup.sceneCatalog, root["sceneCatalog"]) << "kept as it is, unjudged";
    // A null default stays in the map as an invalid QVariant under its key; it is not dropped.
    // Arrays and objects are converted in depth, to QVariantList and QVariantMap.
    const std::map<QString, QVariant> expected{
        {QStringLiteral("text"), QStringLiteral("a")},
        {QStringLiteral("flag"), true},
        {QStringLiteral("count"), QVariant::fromValue<qlonglong>(-3)},
        {QStringLiteral("big"), QVariant::fromValue<qulonglong>(18446744073709551615ull)},
        {QStringLiteral("ratio"), 0.5},
        {QStringLiteral("list"), QVariantList{QStringLiteral("x"), QVariant::fromValue<qulonglong>(1)}},
        {QStringLiteral("map"), QVariantMap{{QStringLiteral("k"), false}}},
        {QStringLiteral("gone"), QVariant()},
    };
    EXPECT_EQ(setup.userDefaults, expected);
}

TEST(ProgramSetup, ReadsTheSystemsAppearanceAndLanguages)
{
    json::Value root = desktop();
    root["appearance"] = "dark";
    root["preferredLanguages"] = json::parse(R"(["fr-CA", "en"])");
    const ProgramSetup setup = parsed(root);
    EXPECT_EQ(setup.appearance, SystemAppearance::dark);
    EXPECT_EQ(setup.preferredLanguages, (QStringList{QStringLiteral("fr-CA"), QStringLiteral("en")}));

    // Overwrites the key in the same root, so the second parse differs from the first in the
    // appearance alone.
    root["appearance"] = "light";
    EXPECT_EQ(parsed(root).appearance, SystemAppearance::light);
}

TEST(ProgramSetup, WithoutItsOwnKeysHasTheDefaultHomeAndNothingToSeedOrSet)
{
    const ProgramSetup setup = parsed(desktop());
    EXPECT_EQ(setup.homePath, ProgramSetup::defaultHomePath());
    EXPECT_FALSE(setup.sceneCatalog);
    EXPECT_TRUE(setup.userDefaults.empty());
    EXPECT_FALSE(setup.appearance) << "the platform's own look";
    EXPECT_FALSE(setup.preferredLanguages) << "the languages of the user's locale";

    // An absolute home isn't joined to the "/setups" folder, but it is still normalised: the "."
    // segment and the trailing slash go.
    json::Value absolute = desktop();
    absolute["home"] = "/elsewhere/./bob/";
    EXPECT_EQ(parsed(absolute).homePath, QStringLiteral("/elsewhere/bob"));
}

struct BadSetup {
    // Becomes the suffix of the test's name, so within a suite it must be unique and made of ASCII
    // letters, digits and underscores only.
    const char* name;
    const char* key;
    // JSON text, not a plain string: a string value must bring its own quotes, as R"("sepia")"
    // does, while 3 or null stand bare.
    const char* value;
    const char* path;  // of the error
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it, a failure would print the parameter as raw bytes.
void PrintTo(const BadSetup& c, std::ostream* os)
{
    *os << c.name;
}

class ProgramSetupRefuses : public ::testing::TestWithParam<BadSetup> {};

TEST_P(ProgramSetupRefuses, ABadValueNamingItsPath)
{
    json::Value root = desktop();
    // Adds the key or replaces the valid one: "displays" loses its good list here, while "hoem" is
    // new. Either way the rest of the setup stays valid, so the error can only come from this key.
    root[GetParam().key] = json::parse(GetParam().value);
    try {
        parsed(root);
        // Reached only if parsing didn't throw. An exception of another type isn't caught below
        // and fails the test as well.
        FAIL() << "accepted";
    } catch (const json::DecodeError& error) {
        EXPECT_EQ(error.path(), QString::fromUtf8(GetParam().path)) << error.what();
    }
}

// Paths into a list count from zero: in ["en", ""] the empty tag is the second element, hence
// preferredLanguages[1].
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramSetupRefuses,
    ::testing::Values(BadSetup{"HomeNotText", "home", "3", "home"},
                      BadSetup{"EmptyHome", "home", R"("")", "home"},
                      // Read as no home, it would leave the program on its default home.
                      BadSetup{"NullHome", "home", "null", "home"},
                      BadSetup{"DefaultsNotAnObject", "userDefaults", R"(["a"])", "userDefaults"},
                      BadSetup{"BadDesktop", "displays", "{}", "displays"},
                      BadSetup{"UnknownAppearance", "appearance", R"("sepia")", "appearance"},
                      BadSetup{"AppearanceNotText", "appearance", "true", "appearance"},
                      BadSetup{"LanguagesNotAList", "preferredLanguages", R"("en")", "preferredLanguages"},
                      BadSetup{"EmptyLanguageTag", "preferredLanguages", R"(["en", ""])", "preferredLanguages[1]"},
                      // Ignored, it would leave the program on its default home.
                      BadSetup{"MisspeltHome", "hoem", R"("homes/alice")", "hoem"},
                      BadSetup{"UnknownKey", "scenes", "[]", "scenes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramSetup, AnUnreadableFileFailsLikeAnInvalidOne)
{
    // A file that can't be read raises the same exception type as bad content, so one handler
    // covers both.
    EXPECT_THROW(ProgramSetup::load(QStringLiteral("/nonexistent/setup.json")), json::DecodeError);
}

// $XDG_DATA_HOME names the data folder only when it is an absolute path.
struct DataHomeCase {
    const char* name;
    // No value means the variable is unset; a null QString means it is set, but to an empty text.
    std::optional<QString> value;
    QString expected;
};

void PrintTo(const DataHomeCase& c, std::ostream* os)
{
    *os << c.name;
}

class DefaultHome : public ::testing::TestWithParam<DataHomeCase> {
protected:
    void SetUp() override { saved = qgetenv("XDG_DATA_HOME"); }
    // Runs even when the test body fails, so a changed variable doesn't leak into later tests of
    // the same process.
    void TearDown() override
    {
        // qgetenv gives a null array for an unset variable and an empty, non-null one for a
        // variable set to nothing. Testing isEmpty() instead would unset a variable that had been
        // set to nothing.
        if (saved.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", saved);
    }
    QByteArray saved;
};

TEST_P(DefaultHome, IsSorvanSimInTheDataFolder)
{
    if (GetParam().value)
        qputenv("XDG_DATA_HOME", GetParam().value->toUtf8());
    else
        qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(ProgramSetup::defaultHomePath(), GetParam().expected);
}

// The trailing slash of "/data/" isn't doubled in the result. The other three cases all fall back
// to the same folder under the user's home.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultHome,
    ::testing::Values(DataHomeCase{"Absolute", QStringLiteral("/data/"), QStringLiteral("/data/sorvan-sim")},
                      DataHomeCase{"Unset", std::nullopt, QDir::homePath() + QStringLiteral("/.local/share/sorvan-sim")},
                      DataHomeCase{"Empty", QString(), QDir::homePath() + QStringLiteral("/.local/share/sorvan-sim")},
                      DataHomeCase{"Relative", QStringLiteral("data"),
                                   QDir::homePath() + QStringLiteral("/.local/share/sorvan-sim")}),
    [](const auto& info) { return std::string(info.param.name); });

// The setups shipped: the default English system and the same desktop in Simplified
// Chinese. Each shows a Scene of two applications on the primary display's current Space,
// each of them running with a window there, and two browser windows of the file manager.
struct ShippedSetup {
    const char* name;
    const char* file;
    const char* language;
};

void PrintTo(const ShippedSetup& c, std::ostream* os)
{
    *os << c.name;
}

class AShippedSetup : public ::testing::TestWithParam<ShippedSetup> {};

TEST_P(AShippedSetup, HoldsASceneOfTwoRunningApplicationsAndTwoFileManagerWindows)
{
    const QString resources = L10n::findResourceDirectory();
    const QString path = QDir(resources).filePath(QStringLiteral("sim/") + QString::fromLatin1(GetParam().file));
    const ProgramSetup setup = ProgramSetup::load(path);
    EXPECT_EQ(setup.preferredLanguages, QStringList{QString::fromLatin1(GetParam().language)});
    ASSERT_TRUE(setup.sceneCatalog);
    // ProgramSetup keeps the catalog undecoded, so this is where a malformed catalog in a shipped
    // file would show, as an exception that fails the test.
    const WorkspaceCatalogDocument catalog = WorkspaceCatalogDocument::fromJson(json::Decoder(*setup.sceneCatalog));
    ASSERT_EQ(catalog.workspaces.size(), 1u);
    const WorkspaceDefinition& scene = catalog.workspaces.front();
    ASSERT_EQ(scene.members.size(), 2u);

    const sim::SimDisplay& primary = setup.desktop.displays.front();
    // get_if gives null when the location holds another alternative; the assertion then ends the
    // test before the evidence is read.
    const auto* bound = std::get_if<WorkspaceLocationBinding::Bound>(&scene.location.cases());
    ASSERT_NE(bound, nullptr);
    // The display's uuid is optional, so the Scene's is wrapped to match; a display without one
    // compares unequal instead of being dereferenced.
    EXPECT_EQ(std::optional(bound->evidence.displayUUID), primary.uuid);
    EXPECT_EQ(bound->evidence.spaceID, primary.currentSpace);
    for (const WorkspaceMemberDefinition& member : scene.members) {
        // Gathers over every process with the member's bundle identifier and every window: one
        // window on the current Space is enough, and later ones can't reset it.
        bool shown = false;
        for (const sim::SimProcess& process : setup.desktop.processes) {
            if (process.bundleIdentifier != member.applicationBundleIdentifier)
                continue;
            for (const sim::SimWindow& window : setup.desktop.windows)
                shown = shown || (window.ownerPID == process.pid && window.spaces.contains(primary.currentSpace));
        }
        EXPECT_TRUE(shown) << member.applicationBundleIdentifier.toStdString();
    }
    EXPECT_EQ(setup.desktop.behaviours.browserWindows.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, AShippedSetup,
                         ::testing::Values(ShippedSetup{"English", "default-setup.json", "en-US"},
                                           ShippedSetup{"SimplifiedChinese", "zh-Hans-setup.json", "zh-Hans-CN"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
