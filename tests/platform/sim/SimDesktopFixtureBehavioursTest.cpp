/*
 * These tests check how a desktop described in JSON becomes a SimDesktopSetup, and how a faulty
 * description is refused. Most of them take one small base text, replace pieces of it with
 * edited() and parse the result, which gives either a setup to compare or a DecodeError naming the
 * path of the bad value. One test goes on to start a harness from the parsed setup and sees the
 * behaviours at work. The last builds its setup in code and runs it through setupProblems, which
 * holds it to the same rules.
 */
#include "SimAccessibilityTestSupport.h"

#include "foundation/JsonError.h"
#include "platform/SystemWorkspace.h"
#include "platform/sim/SimDesktopFixture.h"
#include "platform/sim/SimSetupProblem.h"
#include "platform/sim/testing/SimDesktopBuilder.h"

#include <chrono>
#include <string>

namespace sorvan::sim {
namespace {

using namespace std::chrono_literals;
namespace Attribute = platform::AXAttribute;

// Display 1 with an ordinary Space 4 and a full-screen Space 6; process 9 with windows 5 and 7.
const char* const desktop = R"({
  "osVersion": "v", "separateSpaces": true,
  "displays": [{"id": 1, "name": "A", "frame": {"x": 0, "y": 0, "width": 1000, "height": 800},
                "visibleFrame": {"x": 0, "y": 0, "width": 1000, "height": 800}, "vendorNumber": 0,
                "modelNumber": 0, "serialNumber": 0, "backingScaleFactor": 1,
                "spaces": [{"id": 4, "uuid": "", "type": 0}, {"id": 6, "uuid": "", "type": 4}],
                "currentSpace": 4}],
  "processes": [{"pid": 9, "bundleIdentifier": "com.example.b", "name": "n", "launchDate": "2026-01-01T00:00:00Z"}],
  "windows": [{"number": 5, "ownerPID": 9, "bounds": {"x": 0, "y": 0, "width": 100, "height": 100}, "spaces": [4]},
              {"number": 7, "ownerPID": 9, "bounds": {"x": 0, "y": 0, "width": 100, "height": 100}, "spaces": [4]}]
})";

// Applies the replacements in order, each to every occurrence, so a search text must be specific
// enough to hit one place. In the base text, "spaces": [4]} followed by a comma occurs only in
// window 5, and followed by a closing bracket only in window 7.
QByteArray edited(std::initializer_list<std::pair<const char*, const char*>> replacements)
{
    QByteArray text(desktop);
    for (const auto& [from, to] : replacements) {
        // A search text that no longer occurs would leave the base unchanged and the test would
        // check nothing, so it is reported as a failure.
        EXPECT_TRUE(text.contains(from)) << from;
        text.replace(from, to);
    }
    return text;
}

TEST(SimDesktopFixtureBehaviours, DescribeHowWindowsAndApplicationsBehave)
{
    const SimDesktopSetup setup = SimDesktopFixture::parse(edited({
        {R"("spaces": [4]},)", R"("spaces": [4], "behaviour": {
            "position": {"afterSeconds": 0.2}, "size": {"afterReads": 2}, "positionOffset": {"x": 1, "y": -2},
            "minimize": "never", "raiseMovesFocus": false, "close": {"busy": 3}, "windowServerLagSeconds": 0.25,
            "hangs": true, "readErrors": {"AXTitle": -25204}, "actionErrors": {"AXRaise": -25205}}},)"},
        {R"("2026-01-01T00:00:00Z"})", R"("2026-01-01T00:00:00Z", "behaviour": {
            "activation": {"afterSeconds": 1.5}, "refusesActivation": true, "writeErrors": {"AXHidden": -25200}}})"},
    }));

    // The expected value is built field by field from the JSON above. Seconds become milliseconds:
    // 0.2 gives 200ms, 0.25 gives 250ms and 1.5 gives 1500ms.
    SimWindowBehaviour window;
    window.frame.position = SimWriteTiming::afterTime(200ms);
    window.frame.size = SimWriteTiming::afterReads(2);
    window.frame.positionOffset = {1, -2};
    window.presentation.minimize = SimWriteTiming::never();
    window.presentation.raiseMovesFocus = false;
    window.close = SimCloseBehaviour::busy(3);
    window.windowServerLag = 250ms;
    window.refusals.hangs = true;
    window.refusals.readErrors = {{QStringLiteral("AXTitle"), -25204}};
    window.refusals.actionErrors = {{QStringLiteral("AXRaise"), -25205}};
    SimApplicationBehaviour application;
    application.presentation.activation = SimWriteTiming::afterTime(1500ms);
    application.refusesActivation = true;
    application.refusals.writeErrors = {{QStringLiteral("AXHidden"), -25200}};
    // Behaviours are keyed by window number and by pid. Window 7 describes none and therefore has
    // no entry, not a default one.
    EXPECT_EQ(setup.behaviours, (SimDesktopBehaviours{{{5, window}}, {{9, application}}, {}}));
}

TEST(SimDesktopFixtureBehaviours, TheDesktopStartsWithThem)
{
    SimDesktopHarness sim(SimDesktopFixture::parse(edited({
        {R"("spaces": [4]},)", R"("spaces": [4], "behaviour": {"close": "saveSheet", "readErrors": {"AXTitle": -25204}}},)"},
        {R"("2026-01-01T00:00:00Z"})", R"("2026-01-01T00:00:00Z", "behaviour": {"refusesActivation": true}})"},
    })));
    const platform::AccessibilityElement window = sim.desktop().windowElement(5);

    EXPECT_EQ(test::read(window, Attribute::title).code, -25204);
    // Window 7 belongs to the same process and still reads its title, so the error is bound to
    // window 5 alone.
    EXPECT_EQ(test::read(sim.desktop().windowElement(7), Attribute::title).code, platform::AXErrorCode::success);
    EXPECT_FALSE(sim.system().workspace->activate(9));
    const test::Read closeButton = test::read(window, Attribute::closeButton);
    // Stops the test if the button could not be read, since the next line dereferences its value.
    ASSERT_TRUE(closeButton.value);
    // The press itself succeeds; the saveSheet behaviour shows in the sheet that the window then
    // puts up.
    EXPECT_EQ(closeButton.value->element()->performAction(platform::AXAction::press), platform::AXErrorCode::success);
    EXPECT_TRUE(sim.desktop().showsSaveSheet(5));
    EXPECT_EQ(sim.desktop().snapshot().behaviours, SimDesktopBehaviours()) << "moved into the model's scripts";
}

TEST(SimDesktopFixtureBehaviours, InstalledApplicationsAreOptional)
{
    // A missing installedApplications key is read as an empty list and is not an error.
    EXPECT_TRUE(SimDesktopFixture::parse(desktop).installedApplications.empty());
    const SimDesktopSetup setup = SimDesktopFixture::parse(edited({{R"("osVersion": "v")", R"("osVersion": "v",
        "installedApplications": [{"bundleIdentifier": "com.example.b", "path": "/Applications/B.app",
          "displayName": "B.app", "processName": "B", "windowDelaySeconds": 0.3,
          "windowsOnOpen": [{"bounds": {"x": 10, "y": 20, "width": 300, "height": 200}, "title": "b"}],
          "openFailure": {"domain": "NSOSStatusErrorDomain", "code": -10810, "description": "no"}}])"}}));

    // Only bounds and title are set, because the JSON gives only these; the window's other fields
    // must keep their defaults after parsing.
    SimWindow window;
    window.bounds = {10, 20, 300, 200};
    window.title = QStringLiteral("b");
    // The initialiser is positional, so a member inserted among these would shift the values after
    // it. Members not listed, such as backgroundOnly and plainFile, keep their defaults.
    const SimInstalledApplication expected{QStringLiteral("com.example.b"),
                                           QStringLiteral("/Applications/B.app"),
                                           QStringLiteral("B.app"),
                                           QStringLiteral("B"),
                                           {window},
                                           300ms,
                                           SimOpenFailure{QStringLiteral("NSOSStatusErrorDomain"), -10810, QStringLiteral("no")}};
    EXPECT_EQ(setup.installedApplications, std::vector<SimInstalledApplication>{expected});
}

// A fixture that contradicts itself or misspells a behaviour, and the path the failure names.
struct RefusedCase {
    const char* name;
    const char* from;
    const char* to;
    const char* path;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each case makes a single replacement in the base text, so the reported path can be traced to
// that one edit.
class SimDesktopFixtureRefusals : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(SimDesktopFixtureRefusals, NameThePathOfTheBadValue)
{
    try {
        SimDesktopFixture::parse(edited({{GetParam().from, GetParam().to}}));
        // Reached only when the parser accepted the text; without it a wrongly accepted fixture
        // would pass unnoticed.
        ADD_FAILURE() << "parsed";
    } catch (const json::DecodeError& error) {
        EXPECT_EQ(error.path(), QString::fromLatin1(GetParam().path));
    }
}

// Paths count from zero: edits to window 5 are reported under windows[0] and edits to window 7
// under windows[1]. Neither window states an element ID in the base text, yet giving window 7 the
// ID 1 clashes with window 5, the first window of the same process. A window on the full-screen
// Space 6 must be marked as full-screen: if the attribute is missing, the path stops at the
// window, and if it is present but false, the path names the attribute.
INSTANTIATE_TEST_SUITE_P(
    SimDesktopFixtureBehaviours, SimDesktopFixtureRefusals,
    ::testing::Values(
        RefusedCase{"TwoWindowsOfAProcessUnderOneElement", R"("number": 7,)",
                    R"("number": 7, "accessibilityElementID": 1,)", "windows[1].accessibilityElementID"},
        RefusedCase{"AWindowOnAFullScreenSpaceNotInFullScreen", R"("spaces": [4]}])", R"("spaces": [6]}])",
                    "windows[1]"},
        RefusedCase{"AFullScreenAttributeThatSaysOtherwise", R"("spaces": [4]}])",
                    R"("spaces": [6], "fullScreen": false}])", "windows[1].fullScreen"},
        RefusedCase{"AMisspeltBehaviour", R"("spaces": [4]},)", R"("spaces": [4], "behaviour": {"postion": "never"}},)",
                    "windows[0].behaviour.postion"},
        RefusedCase{"AnUnknownTiming", R"("spaces": [4]},)", R"("spaces": [4], "behaviour": {"size": "later"}},)",
                    "windows[0].behaviour.size"},
        RefusedCase{"ANegativeDelay", R"("spaces": [4]},)",
                    R"("spaces": [4], "behaviour": {"position": {"afterSeconds": -1}}},)",
                    "windows[0].behaviour.position.afterSeconds"},
        RefusedCase{"ADelayTooLongToCount", R"("spaces": [4]},)",
                    R"("spaces": [4], "behaviour": {"windowServerLagSeconds": 1e300}},)",
                    "windows[0].behaviour.windowServerLagSeconds"},
        RefusedCase{"ARefusalWithoutErrorCode", R"("2026-01-01T00:00:00Z"})",
                    R"("2026-01-01T00:00:00Z", "behaviour": {"readErrors": {"AXHidden": 0}}})",
                    "processes[0].behaviour.readErrors.AXHidden"},
        RefusedCase{"AnApplicationInstalledTwice", R"("osVersion": "v")",
                    R"("osVersion": "v", "installedApplications": [
                      {"bundleIdentifier": "b", "path": "/B.app", "displayName": "B", "processName": "B"},
                      {"bundleIdentifier": "b", "path": "/C.app", "displayName": "C", "processName": "C"}])",
                    "installedApplications[1].bundleIdentifier"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimSetupProblems, ADesktopBuiltInCodeIsHeldToTheSameRules)
{
    SimDesktopBuilder builder;
    builder.display(1, {{0, 0}, {1000, 800}}).space(4).space(6, SimSpaceType::fullscreen);
    builder.process(9, QStringLiteral("com.example.b")).process(10, QStringLiteral("com.example.c"));
    builder.window(5, 9, {0, 0, 100, 100}, {4}).window(7, 10, {0, 0, 100, 100}, {6});
    // The last window added is 7, which stands on the full-screen Space 6 and so needs the flag.
    builder.lastWindow().fullScreen = true;
    builder.window(8, 10, {0, 0, 100, 100}, {4});
    EXPECT_TRUE(setupProblems(builder.build()).empty())
        << "a full-screen window on a full-screen Space; one element number in two processes";

    // The last window is now 8. It shares process 10 with window 7, whose element number is 1 by
    // default, so the two clash.
    builder.lastWindow().accessibilityElementID = 1;
    // Stands on the full-screen Space 6 without the flag, which is the second problem.
    builder.window(11, 9, {0, 0, 100, 100}, {6});
    const std::vector<SimSetupProblem> problems = setupProblems(builder.build());
    // Guards the indexing below, which would otherwise read past the end of a shorter list.
    ASSERT_EQ(problems.size(), 2u);
    // Problems name a window by its position in the setup, not by its number. The windows were
    // added as 5, 7, 8 and 11, so position 2 is window 8 and position 3 is window 11.
    EXPECT_EQ(problems[0].window, 2u);
    EXPECT_EQ(problems[0].field, QStringLiteral("accessibilityElementID"));
    EXPECT_EQ(problems[1].window, 3u);
    EXPECT_EQ(problems[1].field, QStringLiteral("fullScreen"));
    // The harness refuses the same setup by throwing, so a contradictory desktop never starts.
    EXPECT_THROW(SimDesktopHarness{builder.build()}, std::invalid_argument);
}

} // namespace
} // namespace sorvan::sim
