/*
 * Checks which applications scanApplicationFolders lists on a simulated desktop, and in what
 * order. Each table row becomes a desktop setup: running entries turn into processes whose bundles
 * are handed to the scan first, installed entries into bundles on disk. The result is then
 * compared, in order, as pairs of identifier and path. Titles are left out of that comparison, so
 * a separate test at the end covers them.
 */
#include "session/applications/ApplicationFolderScan.h"

#include "platform/sim/testing/SimDesktopHarness.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <ostream>
#include <vector>

namespace sorvan {
namespace {

using sim::SimDesktopHarness;
using sim::SimDesktopSetup;
using sim::SimInstalledApplication;
using sim::SimProcess;

// The defaults let most rows give just an identifier and a path. Fields are filled by position, so
// a row that sets `plainFile` must also spell out the two before it, as in {..., nullptr, false,
// true}.
struct Bundle {
    const char* identifier;  // "": a folder named like a bundle without an information dictionary
    const char* path;
    const char* displayName = nullptr;  // nullptr: the file name
    bool backgroundOnly = false;
    bool plainFile = false;  // a file, not a bundle
};

// Serves twice: as a process on the desktop and as a bundle handed to the scan ahead of the
// folders.
struct Running {
    const char* identifier;
    const char* bundlePath;  // where it runs from
};

struct ScanCase {
    const char* name;
    std::vector<Bundle> installed;
    std::vector<Running> running;  // their bundles come first, in this order
    // Order counts, as does each entry: an extra, absent or misplaced one fails the case.
    std::vector<std::pair<const char*, const char*>> expected;  // identifier, path
};

void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

// Given to the scan as the program's own identifier. The row ThisProgramIsNeverListed has to use
// the same text.
const QString ownIdentifier = QStringLiteral("com.sorvan.app");

// The rows cover two questions. The first is which bundle stands for an identifier: a running one
// beats the folders, /Applications beats the other folders even when listed last, and within one
// folder the first enumerated wins, so B/Notes.app beats A/Notes.app. A background-only bundle is
// dropped but still uses up its identifier, so the copy in /Users/a/Applications stays hidden too.
std::vector<ScanCase> scanCases()
{
    // The second question is order, which follows the title without regard to case and with
    // numbers compared by value: App 2, app 3, App 10. The 23-digit number is too large for a
    // 64-bit integer and must still sort after 10. "Lab.apps.app" is sorted as "Labs". Twin.app
    // occurs twice with equal titles, and B stays before A as enumerated. The two Maps.app bundles
    // get display names of their own, so that their order is settled.
    return {
        {"RunningBundleOutsideTheFoldersIsListed",
         {{"com.example.notes", "/Applications/Notes.app"}},
         {{"com.example.draw", "/Users/a/Downloads/Draw.app"}},
         {{"com.example.draw", "/Users/a/Downloads/Draw.app"}, {"com.example.notes", "/Applications/Notes.app"}}},
        {"RunningBundleWinsOverFolders",
         {{"com.example.notes", "/Applications/Notes.app"}},
         {{"com.example.notes", "/Users/a/Notes.app"}},
         {{"com.example.notes", "/Users/a/Notes.app"}}},
        {"EveryFolderIsScanned",
         {{"com.example.maps", "/Users/a/Applications/Maps.app", "Maps A.app"},
          {"com.example.maps2", "/System/Applications/Maps.app", "Maps B.app"},
          {"", "/Applications/Placeholder.app"}},
         {},
         {{"com.example.maps", "/Users/a/Applications/Maps.app"}, {"com.example.maps2", "/System/Applications/Maps.app"}}},
        {"FirstFolderWinsThenEnumerationOrder",
         {{"com.example.maps", "/Users/a/Applications/Maps.app"}, {"com.example.maps", "/System/Applications/Maps.app"},
          {"com.example.notes", "/Applications/B/Notes.app"}, {"com.example.notes", "/Applications/A/Notes.app"},
          {"com.example.maps", "/Applications/Maps.app"}},
         {},
         {{"com.example.maps", "/Applications/Maps.app"}, {"com.example.notes", "/Applications/B/Notes.app"}}},
        {"BackgroundOnlyHidesALaterBundleOfItsIdentifier",
         {{"com.example.agent", "/Users/a/Applications/Agent.app"}, {"com.example.agent", "/Applications/Agent.app", nullptr, true}},
         {},
         {}},
        {"BackgroundOnlyDropsItsBundleAndTakesItsIdentifier",
         {{"com.example.agent", "/Applications/Agent.app", nullptr, true},
          {"com.example.notes", "/Applications/Notes.app"}},
         {{"com.example.agent", "/Users/a/Agent.app"}},
         {{"com.example.notes", "/Applications/Notes.app"}}},
        {"ThisProgramIsNeverListed",
         {{"com.sorvan.app", "/Applications/Sorvan.app"}, {"com.example.notes", "/Applications/Notes.app"}},
         {{"com.sorvan.app", "/Users/a/Sorvan.app"}},
         {{"com.example.notes", "/Applications/Notes.app"}}},
        {"NoIdentifierPlainFileHiddenAndUpperCaseExtensionAreDropped",
         {{"", "/Applications/Tools.app"}, {"com.example.upper", "/Applications/Upper.APP"},
          {"com.example.file", "/Users/a/Applications/Tools.app", nullptr, false, true},
          {"com.example.hidden", "/Applications/.Hidden/Secret.app"},
          {"com.example.notes", "/Applications/Utilities/Notes.app"}},
         {},
         {{"com.example.notes", "/Applications/Utilities/Notes.app"}}},
        {"EveryAppInTheNameIsRemovedAndNumbersSortByValue",
         {{"com.example.app10", "/Applications/App 10.app"}, {"com.example.lab", "/Applications/Lab.apps.app"},
          {"com.example.app2", "/Applications/App 2.app"}, {"com.example.app3", "/Applications/app 3.app"},
          {"com.example.big", "/Applications/App 99999999999999999999999.app"}},
         {},
         {{"com.example.app2", "/Applications/App 2.app"}, {"com.example.app3", "/Applications/app 3.app"},
          {"com.example.app10", "/Applications/App 10.app"},
          {"com.example.big", "/Applications/App 99999999999999999999999.app"},
          {"com.example.lab", "/Applications/Lab.apps.app"}}},
        {"EqualTitlesKeepTheirOrder",
         {{"com.example.b", "/Applications/B/Twin.app"}, {"com.example.a", "/Applications/A/Twin.app"},
          {"com.example.c", "/Applications/Alpha.app"}},
         {},
         {{"com.example.c", "/Applications/Alpha.app"}, {"com.example.b", "/Applications/B/Twin.app"},
          {"com.example.a", "/Applications/A/Twin.app"}}},
        {"NothingRunningAndNoFoldersGiveNothing", {}, {}, {}},
    };
}

class ApplicationFolderScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ApplicationFolderScan, ListsEachLaunchableApplicationOnce)
{
    const ScanCase& c = GetParam();
    SimDesktopSetup setup = SimDesktopHarness::twoDisplaysWithMenuBar();
    std::vector<QUrl> firstBundles;
    // Raised before use, so the first process gets 5001 and each one a number of its own.
    std::int32_t pid = 5000;
    for (const Running& r : c.running) {
        SimProcess process{++pid, QString::fromUtf8(r.identifier), QStringLiteral("p"),
                           QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc())};
        // The same path goes into the process and into `firstBundles`, so the scan's input agrees
        // with what the desktop says is running.
        process.bundlePath = QString::fromUtf8(r.bundlePath);
        setup.processes.push_back(process);
        firstBundles.push_back(QUrl::fromLocalFile(process.bundlePath));
    }
    // In the setup, since installing replaces a bundle of the same identifier.
    for (const Bundle& b : c.installed) {
        SimInstalledApplication app;
        app.bundleIdentifier = QString::fromUtf8(b.identifier);
        app.path = QString::fromUtf8(b.path);
        // Without a display name the file name is used, so "/Applications/Notes.app" gives
        // "Notes.app". The suffix stays on, since removing it is the scan's work.
        app.displayName = b.displayName ? QString::fromUtf8(b.displayName) : QUrl::fromLocalFile(app.path).fileName();
        app.backgroundOnly = b.backgroundOnly;
        app.plainFile = b.plainFile;
        setup.installedApplications.push_back(app);
    }
    SimDesktopHarness sim(setup);
    const auto& system = sim.system();
    // With /Users/a as the home folder, /Users/a/Applications is scanned. Bundles elsewhere under
    // it, such as /Users/a/Downloads/Draw.app, are listed only because they run.
    const auto choices = scanApplicationFolders(
        firstBundles, {system.folders, system.bundles, system.workspace, QUrl::fromLocalFile(QStringLiteral("/Users/a")),
                       ownIdentifier});

    // Reduced to plain pairs, so a mismatch prints readable text and the expected side can be
    // written as literals.
    std::vector<std::pair<QString, QString>> got;
    for (const WorkspaceApplicationChoice& choice : choices)
        got.emplace_back(choice.application.rawValue, choice.url.toLocalFile());
    std::vector<std::pair<QString, QString>> expected;
    for (const auto& [identifier, path] : c.expected)
        expected.emplace_back(QString::fromUtf8(identifier), QString::fromUtf8(path));
    EXPECT_EQ(got, expected);
}

// ValuesIn copies the cases, so the temporary vector may go. The names become part of the test
// names and so must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ApplicationFolderScan, ::testing::ValuesIn(scanCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every ".app" in a display name goes, not just the one at the end: "Notes.app" becomes "Notes",
// and "Lab.apps" becomes "Labs".
TEST(ApplicationFolderScanTitles, DisplayNamesLoseEveryAppSuffix)
{
    SimDesktopHarness sim(SimDesktopHarness::twoDisplaysWithMenuBar());
    for (const auto& [identifier, path, name] :
         std::vector<std::tuple<const char*, const char*, const char*>>{{"com.example.notes", "/Applications/Notes.app", "Notes.app"},
                                                                        {"com.example.lab", "/Applications/Lab.app", "Lab.apps"}}) {
        SimInstalledApplication app;
        app.bundleIdentifier = QString::fromUtf8(identifier);
        app.path = QString::fromUtf8(path);
        app.displayName = QString::fromUtf8(name);
        // The two identifiers differ, so the second installation doesn't replace the first.
        sim.desktop().installApplication(app);
    }
    const auto& system = sim.system();
    // Nothing running, no home folder and no own identifier are given; the bundles in
    // /Applications must be found all the same.
    const auto choices = scanApplicationFolders({}, {system.folders, system.bundles, system.workspace, QUrl(), std::nullopt});
    // Stops here on a wrong count, because the lines below index both entries.
    ASSERT_EQ(choices.size(), 2u);
    // "Labs" comes first although Notes was installed first, since the list is sorted by title.
    EXPECT_EQ(choices[0].application.title, QStringLiteral("Labs"));
    EXPECT_EQ(choices[1].application.title, QStringLiteral("Notes"));
}

} // namespace
} // namespace sorvan
