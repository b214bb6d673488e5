/*
 * Checks how a JSON description of a simulated desktop becomes a SimDesktopSetup: which values are
 * kept, which defaults stand in for omitted keys, and which inputs are refused with a
 * json::DecodeError whose path names the value at fault. Most tests take one small valid text,
 * swap a fragment of it by plain text replacement and parse the result, so a fragment has to match
 * that text byte for byte. The parameterised suites run one altered text per case and compare the
 * error's path, printing its message only on a mismatch. One test goes further and starts a
 * simulated desktop from the parsed setup to ask its file manager about the browser windows.
 */
#include "platform/sim/SimDesktopFixture.h"

#include "foundation/JsonError.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimFileManager.h"
#include "platform/sim/testing/SimDesktopHarness.h"

#include <gtest/gtest.h>

#include <QFile>

#include <ostream>

namespace sorvan::sim {
namespace {

// Yields an empty string when the variable is unset, so the test of the shipped desktop depends on
// the environment it is run in.
QString resourceDirectory()
{
    return qEnvironmentVariable("SORVAN_RESOURCES_DIR");
}

TEST(SimDesktopFixture, TheShippedDesktopLoads)
{
    const SimDesktopSetup setup = SimDesktopFixture::load(SimDesktopFixture::defaultFixturePath(resourceDirectory()));
    // Fatal on a mismatch, because the following lines index into the displays.
    ASSERT_EQ(setup.displays.size(), 2u);
    EXPECT_EQ(setup.displays[0].frame, (WorkspaceRect{0, 0, 1512, 982}));
    EXPECT_EQ(setup.displays[0].spaces.size(), 3u);
    EXPECT_EQ(setup.displays[0].spaces[2].type, SimSpaceType::fullscreen);
    EXPECT_EQ(setup.processes.size(), 4u);
    ASSERT_FALSE(setup.windows.empty());
    EXPECT_EQ(setup.windows[0].accessibilityElementID, 1u);
    EXPECT_TRUE(setup.windows[0].orderedIn);
}

// The numbers tie the parts together: space 4 is the display's current space and holds window 5,
// which belongs to process 9. Other tests search for exact fragments of this text, so a change of
// spacing or of a value here makes their replacements miss. QByteArray::replace changes each
// occurrence and respects case: "name": "A" and "name": "n" each hit one place, and "frame" does
// not match inside "visibleFrame".
const char* const minimal = R"({
  "osVersion": "v", "separateSpaces": true,
  "displays": [{"id": 1, "name": "A", "frame": {"x": 0, "y": 0, "width": 10, "height": 10},
                "visibleFrame": {"x": 0, "y": 0, "width": 10, "height": 10}, "vendorNumber": 0,
                "modelNumber": 0, "serialNumber": 0, "backingScaleFactor": 1,
                "spaces": [{"id": 4, "uuid": "", "type": 0}], "currentSpace": 4}],
  "processes": [{"pid": 9, "bundleIdentifier": "b", "name": "n", "launchDate": "2026-01-01T00:00:00Z"}],
  "windows": [{"number": 5, "ownerPID": 9, "bounds": {"x": 0, "y": 0, "width": 1, "height": 1}, "spaces": [4]}]
})";

TEST(SimDesktopFixture, NamesThePathOfAnInconsistentValue)
{
    struct Case {
        const char* from;
        const char* to;
        const char* path;
    };
    // The first three refer to or list something absent: space 8, process 10, and space 6 as the
    // second entry, hence index 1 in the path. The fourth has the wrong JSON type. New keys are
    // added by replacing an existing pair with itself plus the new one; frontmostPID lands at the
    // top level, so its path has no prefix.
    const Case cases[] = {
        {R"("currentSpace": 4)", R"("currentSpace": 8)", "displays[0].currentSpace"},
        {R"("ownerPID": 9)", R"("ownerPID": 10)", "windows[0].ownerPID"},
        {R"("spaces": [4])", R"("spaces": [4, 6])", "windows[0].spaces[1]"},
        {R"("number": 5)", R"("number": "5")", "windows[0].number"},
        {R"("osVersion": "v")", R"("osVersion": "v", "frontmostPID": 3)", "frontmostPID"},
        {R"("name": "n")", R"("name": "n", "activationPolicy": "background")", "processes[0].activationPolicy"},
    };
    // Shows that the unchanged text parses, so a refusal in the loop comes from the replacement.
    EXPECT_NO_THROW(SimDesktopFixture::parse(minimal));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A new copy per case keeps one case's change out of the next.
        QByteArray text(minimal);
        text.replace(c.from, c.to);
        try {
            SimDesktopFixture::parse(text);
            // ADD_FAILURE records the unexpected success without leaving the function, so the
            // remaining cases still run.
            ADD_FAILURE() << "parsed";
        } catch (const json::DecodeError& error) {
            EXPECT_EQ(error.path(), QString::fromLatin1(c.path));
        }
    }
}

TEST(SimDesktopFixture, UuidOfADisplayIsOptional)
{
    // The display in the minimal text has neither key: uuid stays unset, while reportsScreenNumber
    // falls back to true.
    const SimDesktopSetup setup = SimDesktopFixture::parse(minimal);
    EXPECT_FALSE(setup.displays[0].uuid);
    EXPECT_TRUE(setup.displays[0].reportsScreenNumber);
}

TEST(SimDesktopFixture, ApplicationAndAccessibilityStatesAreOptional)
{
    // The defaults come first: none of the keys checked here occurs in the minimal text.
    const SimDesktopSetup plain = SimDesktopFixture::parse(minimal);
    EXPECT_EQ(plain.processes[0].activationPolicy, platform::ApplicationActivationPolicy::regular);
    EXPECT_EQ(plain.windows[0].subrole, QStringLiteral("AXStandardWindow"));
    EXPECT_TRUE(plain.accessibilityTrusted);
    EXPECT_TRUE(plain.processes[0].bundlePath.isEmpty());

    QByteArray text(minimal);
    text.replace(R"("name": "n")", R"("name": "n", "activationPolicy": "accessory", "hidden": true,
                  "bundlePath": "/Users/a/Downloads/b.app")");
    // The fragment includes the brace that closes the window object, so the added keys end up
    // inside the window. The line break within the raw string is only white space between JSON
    // tokens.
    text.replace(R"("spaces": [4]})", R"("spaces": [4], "subrole": null, "minimized": true,
                  "minimumSize": {"width": 300, "height": 200}, "document": "file:///a"})");
    text.replace(R"("osVersion": "v")", R"("osVersion": "v", "frontmostPID": 9, "accessibilityTrusted": false)");
    const SimDesktopSetup setup = SimDesktopFixture::parse(text);
    EXPECT_EQ(setup.processes[0].activationPolicy, platform::ApplicationActivationPolicy::accessory);
    EXPECT_TRUE(setup.processes[0].hidden);
    EXPECT_EQ(setup.processes[0].bundlePath, QStringLiteral("/Users/a/Downloads/b.app"));
    // An explicit null is not the same as a missing key: null gives no subrole, whereas the plain
    // text above gives AXStandardWindow.
    EXPECT_EQ(setup.windows[0].subrole, std::nullopt);
    EXPECT_TRUE(setup.windows[0].minimized);
    EXPECT_EQ(setup.windows[0].minimumSize, (WorkspaceSize{300, 200}));
    EXPECT_EQ(setup.windows[0].document, QStringLiteral("file:///a"));
    // Accepted because process 9 is listed; the inconsistent-value test shows that 3, which no
    // process has, is refused.
    EXPECT_EQ(setup.frontmostPID, 9);
    EXPECT_FALSE(setup.accessibilityTrusted);
}


// A setup no desktop could hold is refused at the value at fault.
struct NonsenseCase {
    const char* name;
    const char* from;
    const char* to;
    const char* path;  // none: accepted
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type. Without it a failing case would be printed as raw bytes instead of by name.
void PrintTo(const NonsenseCase& c, std::ostream* out)
{
    *out << c.name;
}

// Carries no state of its own; it binds the parameter type to the suite name that TEST_P and the
// instantiation share.
class SimDesktopFixtureNonsense : public ::testing::TestWithParam<NonsenseCase> {};

TEST_P(SimDesktopFixtureNonsense, IsRefusedNamingThePath)
{
    const NonsenseCase& c = GetParam();
    QByteArray text(minimal);
    // A fragment that no longer occurs would leave the valid text unchanged, and an accepting case
    // would then pass without testing anything.
    ASSERT_TRUE(text.contains(c.from)) << "fixture: " << c.from;
    text.replace(c.from, c.to);
    // A null path marks a text that must parse. It has to be handled before the catch block below,
    // which builds a string from the path.
    if (!c.path) {
        EXPECT_NO_THROW(SimDesktopFixture::parse(text));
        return;
    }
    try {
        SimDesktopFixture::parse(text);
        ADD_FAILURE() << "accepted";
    } catch (const json::DecodeError& error) {
        EXPECT_EQ(error.path(), QString::fromLatin1(c.path)) << error.what();
    }
}

// Replaced as a whole by the bounds cases. They pin the limits: x of -100001 is refused and
// -100000 accepted. The accepted window has y 99999 and height 20, so its lower edge at 100019 may
// pass 100000; position and size are limited separately. 1e308 is still a finite double, so
// reading the number does not stop it and the range check has to. When width and height are both
// 0, the width is reported.
const char* const windowBounds = R"("bounds": {"x": 0, "y": 0, "width": 1, "height": 1})";

// The misspelling cases cover each kind of object, since an unknown key must be refused at every
// level. Some replace a key instead of adding one, such as "nmae" for "name" or "heigth" for
// "height". The proper key is then missing too, yet the path must name the unknown one. The last
// argument turns a case's name into part of the test name, so names must be unique and consist of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimDesktopFixtureNonsense,
    ::testing::Values(
        NonsenseCase{"WindowOfNegativeWidth", windowBounds, R"("bounds": {"x": 0, "y": 0, "width": -640, "height": 1})",
                     "windows[0].bounds.width"},
        NonsenseCase{"WindowOfNoArea", windowBounds, R"("bounds": {"x": 0, "y": 0, "width": 0, "height": 0})",
                     "windows[0].bounds.width"},
        NonsenseCase{"WindowBeyondAnyDesktop", windowBounds,
                     R"("bounds": {"x": 0, "y": 0, "width": 1, "height": 1e308})", "windows[0].bounds.height"},
        NonsenseCase{"WindowFarAway", windowBounds, R"("bounds": {"x": -100001, "y": 0, "width": 1, "height": 1})",
                     "windows[0].bounds.x"},
        NonsenseCase{"WindowOffEveryDisplayButOnTheDesktop", windowBounds,
                     R"("bounds": {"x": -100000, "y": 99999, "width": 100000, "height": 20})", nullptr},
        NonsenseCase{"HugeDisplay", R"("frame": {"x": 0, "y": 0, "width": 10, "height": 10})",
                     R"("frame": {"x": 0, "y": 0, "width": 1e9, "height": 10})", "displays[0].frame.width"},
        NonsenseCase{"DisplayFarAway", R"("frame": {"x": 0, "y": 0, "width": 10, "height": 10})",
                     R"("frame": {"x": 1e15, "y": 0, "width": 10, "height": 10})", "displays[0].frame.x"},
        NonsenseCase{"VisibleFrameOfNoHeight", R"("visibleFrame": {"x": 0, "y": 0, "width": 10, "height": 10})",
                     R"("visibleFrame": {"x": 0, "y": 0, "width": 10, "height": 0})",
                     "displays[0].visibleFrame.height"},
        NonsenseCase{"NegativeMinimumSize", R"("spaces": [4]})",
                     R"("spaces": [4], "minimumSize": {"width": -1, "height": 10}})", "windows[0].minimumSize.width"},
        NonsenseCase{"WindowOnOpenOfNegativeHeight", R"("osVersion": "v")",
                     R"("osVersion": "v", "installedApplications": [{"bundleIdentifier": "b", "path": "/b.app",
                        "displayName": "B", "processName": "B", "windowsOnOpen": [
                        {"bounds": {"x": 0, "y": 0, "width": 10, "height": -5}}]}])",
                     "installedApplications[0].windowsOnOpen[0].bounds.height"},
        // A misspelt key would leave the desktop without what it meant to give it.
        NonsenseCase{"MisspeltTopLevelKey", R"("osVersion": "v")",
                     R"("osVersion": "v", "instaledApplications": [])", "instaledApplications"},
        NonsenseCase{"MisspeltDisplayKey", R"("name": "A")", R"("nmae": "A")", "displays[0].nmae"},
        NonsenseCase{"MisspeltSpaceKey", R"("type": 0)", R"("type": 0, "curent": true)", "displays[0].spaces[0].curent"},
        NonsenseCase{"MisspeltFrameKey", R"("frame": {"x": 0, "y": 0, "width": 10, "height": 10})",
                     R"("frame": {"x": 0, "y": 0, "width": 10, "heigth": 10})", "displays[0].frame.heigth"},
        NonsenseCase{"MisspeltProcessKey", R"("name": "n")", R"("name": "n", "hiden": true)", "processes[0].hiden"},
        NonsenseCase{"MisspeltWindowKey", R"("spaces": [4]})", R"("spaces": [4], "titel": "T"})", "windows[0].titel"},
        NonsenseCase{"MisspeltInstalledApplicationKey", R"("osVersion": "v")",
                     R"("osVersion": "v", "installedApplications": [{"bundleIdentifier": "b", "path": "/b.app",
                        "displayName": "B", "processName": "B", "bundleIdentifer": "c"}])",
                     "installedApplications[0].bundleIdentifer"},
        NonsenseCase{"MisspeltKeyOfAWindowOnOpen", R"("osVersion": "v")",
                     R"("osVersion": "v", "installedApplications": [{"bundleIdentifier": "b", "path": "/b.app",
                        "displayName": "B", "processName": "B", "windowsOnOpen": [
                        {"bounds": {"x": 0, "y": 0, "width": 10, "height": 5}, "tilte": "T"}]}])",
                     "installedApplications[0].windowsOnOpen[0].tilte"},
        NonsenseCase{"MisspeltKeyOfAnOpenFailure", R"("osVersion": "v")",
                     R"("osVersion": "v", "installedApplications": [{"bundleIdentifier": "b", "path": "/b.app",
                        "displayName": "B", "processName": "B", "openFailure": {"domain": "d", "code": 1,
                        "description": "x", "reason": "y"}}])",
                     "installedApplications[0].openFailure.reason"}),
    [](const auto& info) { return std::string(info.param.name); });

// The fixture with a file-manager process (pid 7) and the given browser windows.
QByteArray withBrowserWindows(const char* browsers)
{
    // The new process goes in front of process 9, whose entry follows the trailing comma. The
    // argument must be a complete JSON array, because it is pasted in as the value of
    // fileManagerWindows.
    QByteArray text(minimal);
    text.replace(R"("processes": [)",
                 R"("processes": [{"pid": 7, "bundleIdentifier": "com.apple.finder", "name": "Finder",
                                   "launchDate": "2026-01-01T00:00:00Z"}, )");
    // The explicit QByteArray makes the + a concatenation; two plain character pointers cannot be
    // added.
    text.replace(R"("osVersion": "v")", QByteArray(R"("osVersion": "v", "fileManagerWindows": )") + browsers);
    return text;
}

TEST(SimDesktopFixture, FileManagerWindowsAreBrowserWindowsOfTheFileManagerOnTheDesktop)
{
    SimDesktopSetup setup = SimDesktopFixture::parse(withBrowserWindows(R"([
        {"folder": "file:///Users/ada/Downloads", "bounds": {"x": 2, "y": 3, "width": 40, "height": 30}, "space": 4},
        {"number": 20, "folder": "file:///Users/ada/Documents/", "title": "Papers", "collapsed": true,
         "bounds": {"x": 5, "y": 6, "width": 50, "height": 60}, "space": 4}])"));
    // Listed window 5 comes first, followed by the two browser windows in the order of their list.
    ASSERT_EQ(setup.windows.size(), 3u);
    // The expected windows are compared whole, so a field that parsing fills unexpectedly shows up
    // as well as a wrong one.
    SimWindow downloads;
    downloads.number = 6;  // after the listed window 5
    downloads.ownerPID = 7;
    downloads.bounds = {2, 3, 40, 30};
    downloads.spaces = {4};
    downloads.title = QStringLiteral("Downloads");
    // Element identifiers count within the owning process: the first window of process 7 gets 1
    // even though window 5 of process 9 stands before it, and the second gets 2.
    downloads.accessibilityElementID = 1;
    SimWindow papers = downloads;
    papers.number = 20;
    papers.bounds = {5, 6, 50, 60};
    papers.title = QStringLiteral("Papers");
    // The JSON key "collapsed" arrives as the minimized flag.
    papers.minimized = true;
    papers.accessibilityElementID = 2;
    EXPECT_EQ(setup.windows[1], downloads);
    EXPECT_EQ(setup.windows[2], papers);

    // Takes over the setup, which must not be read after this line.
    SimDesktopHarness sim(std::move(setup));
    ASSERT_TRUE(sim.fileManager().browserWindow(6));
    // The folder was written without a final slash, but the target carries one.
    EXPECT_EQ(sim.fileManager().browserWindow(6)->target,
              SimFileManagerTarget::folder(QStringLiteral("file:///Users/ada/Downloads/")));
    // The minimized window 20 is listed too.
    EXPECT_EQ(sim.fileManager().browserWindows(7), (std::vector<std::uint32_t>{6, 20}));
}

struct BadBrowserWindow {
    const char* name;
    const char* browsers;
    const char* path;
    // The default lets cases leave the field out; just the first one sets it to false.
    bool fileManagerRuns = true;
};

void PrintTo(const BadBrowserWindow& c, std::ostream* out)
{
    *out << c.name;
}

class SimDesktopFixtureBadBrowserWindow : public ::testing::TestWithParam<BadBrowserWindow> {};

TEST_P(SimDesktopFixtureBadBrowserWindow, IsRefusedNamingThePath)
{
    const BadBrowserWindow& c = GetParam();
    QByteArray text = withBrowserWindows(c.browsers);
    // Process 7 keeps running under another bundle identifier, so nothing is left to own the
    // browser windows. The refusal is then reported at the list as a whole, not at one of its
    // entries.
    if (!c.fileManagerRuns)
        text.replace("com.apple.finder", "com.example.files");
    try {
        SimDesktopFixture::parse(text);
        ADD_FAILURE() << "accepted";
    } catch (const json::DecodeError& error) {
        EXPECT_EQ(error.path(), QString::fromLatin1(c.path)) << error.what();
    }
}

// Each entry differs from a valid one in a single respect: space 8 does not exist, number 5
// belongs to the listed window, "Downloads" has no file scheme, and so on. The bounds are
// otherwise 9 by 9, which the parser accepts, so the named value is what causes the refusal.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimDesktopFixtureBadBrowserWindow,
    ::testing::Values(
        BadBrowserWindow{"NoFileManagerRuns",
                         R"([{"folder": "file:///a/", "bounds": {"x": 0, "y": 0, "width": 9, "height": 9}, "space": 4}])",
                         "fileManagerWindows", false},
        BadBrowserWindow{"FolderNotAFileURL",
                         R"([{"folder": "Downloads", "bounds": {"x": 0, "y": 0, "width": 9, "height": 9}, "space": 4}])",
                         "fileManagerWindows[0].folder"},
        BadBrowserWindow{"UnknownSpace",
                         R"([{"folder": "file:///a/", "bounds": {"x": 0, "y": 0, "width": 9, "height": 9}, "space": 8}])",
                         "fileManagerWindows[0].space"},
        BadBrowserWindow{"NumberTaken",
                         R"([{"number": 5, "folder": "file:///a/", "bounds": {"x": 0, "y": 0, "width": 9, "height": 9},
                              "space": 4}])",
                         "fileManagerWindows[0].number"},
        BadBrowserWindow{"NoArea",
                         R"([{"folder": "file:///a/", "bounds": {"x": 0, "y": 0, "width": 0, "height": 9}, "space": 4}])",
                         "fileManagerWindows[0].bounds.width"},
        BadBrowserWindow{"NoBounds", R"([{"folder": "file:///a/", "space": 4}])", "fileManagerWindows[0].bounds"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::sim
