// A seeded random walk over Sorvan's windows on an X server without a window manager: each step
// one thing a person does, and after each the promises of Sorvan's windows checked (see
// WindowWalk). Each case a fixed seed, so that what it found stays found; SORVAN_WALK_SEED and
// SORVAN_WALK_STEPS replay a failure's walk or take a new one (scripts/window-walk).
#include "RealDisplayTest.h"
#include "SetupFile.h"
#include "WindowWalk.h"

#include <QTemporaryDir>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace sorvan::test {
namespace {

struct WalkCase {
    const char* name;
    std::uint32_t seed;
    int steps;
    QSize screen;
    bool dark = false;
};

void PrintTo(const WalkCase& c, std::ostream* out)
{
    *out << c.name;
}

// Faults the walk meets that are mended beside it, each named after its mend; each goes once
// that mend is in.
std::vector<KnownFault> knownFaultsOn(QSize /*screen*/)
{
    return {};
}

// The default setup in the appearance, written into `folder`: its path, or empty.
QString walkSetup(const QTemporaryDir& folder, bool dark)
{
    QJsonObject setup = defaultSetupFile();
    if (!folder.isValid() || setup.isEmpty())
        return {};
    setup.insert(QStringLiteral("appearance"), dark ? QStringLiteral("dark") : QStringLiteral("light"));
    return writeSetupFile(folder, QStringLiteral("walk-setup.json"), setup);
}

// The focus ring: the system's blue in the appearance.
QColor ringColour(bool dark)
{
    return dark ? QColor(0x0a, 0x84, 0xff) : QColor(0x00, 0x7a, 0xff);
}

std::uint32_t seedOf(const WalkCase& c)
{
    const char* given = std::getenv("SORVAN_WALK_SEED");
    return given && *given ? static_cast<std::uint32_t>(std::strtoul(given, nullptr, 10)) : c.seed;
}

int stepsOf(const WalkCase& c)
{
    const char* given = std::getenv("SORVAN_WALK_STEPS");
    return given && *given ? std::atoi(given) : c.steps;
}

// The screen of the parameter's size, the program on it reporting which widget has the keys and
// which one each click reached.
template <typename Param>
class ReportingScreen : public SorvanOnDisplay {
public:
    ReportingScreen()
        : SorvanOnDisplay(::testing::WithParamInterface<Param>::GetParam().screen)
    {
        startProgram({}, {"SORVAN_REPORT_FOCUS=1"});
    }
};

// A walk, a case or a row of it (`Param` with its screen and appearance).
template <typename Param>
class WalkTest : public OnDisplayTest<ReportingScreen<Param>>, public ::testing::WithParamInterface<Param> {
protected:
    // Starts the program in the parameter's appearance and readies the walk from `seed`.
    void startWalk(std::uint32_t seed)
    {
        const Param& param = this->GetParam();
        const QString path = walkSetup(folder, param.dark);
        ASSERT_FALSE(path.isEmpty());
        ASSERT_NO_FATAL_FAILURE(this->startSorvan({}, path));
        walk.emplace(static_cast<SorvanOnDisplay&>(*this), param.screen, ringColour(param.dark), seed, knownFaultsOn(param.screen));
    }

    QTemporaryDir folder;
    std::optional<WindowWalk> walk;
};

using WindowWalkTest = WalkTest<WalkCase>;

TEST_P(WindowWalkTest, KeepsTheWindowsPromisesAtEveryStep)
{
    const WalkCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startWalk(seedOf(c)));
    // On past a broken promise, to find more in one long walk, but not for long: one fault
    // often breaks the next steps' promises too.
    constexpr int failuresToStop = 5;
    int failures = 0;
    const int steps = stepsOf(c);
    for (int step = 0; step < steps && failures < failuresToStop; ++step) {
        const std::string failure = walk->step();
        if (!failure.empty()) {
            if (failures++ == 0)
                screenshot(QStringLiteral("walk"));
            ADD_FAILURE() << "step " << step + 1 << " broke a promise:\n" << failure;
        }
    }
    for (const std::string& met : walk->knownMet())
        std::cout << "known fault met: " << met << "\n";
    std::cout << walk->replay() << "\n";
}

INSTANTIATE_TEST_SUITE_P(Walks, WindowWalkTest,
                         ::testing::Values(WalkCase{"LargeLight", 1001, 40, {1920, 1200}},
                                           WalkCase{"SmallDark", 2002, 40, {1024, 700}, true},
                                           WalkCase{"LargeDark", 3003, 40, {1920, 1200}, true},
                                           WalkCase{"SmallLight", 4004, 40, {1024, 700}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A fault a walk found, kept as the steps that showed it (shortened by hand), on a screen.
struct WalkRow {
    const char* name;
    std::vector<WindowWalk::Act> steps;
    QSize screen{1920, 1200};
    bool dark = false;
};

void PrintTo(const WalkRow& row, std::ostream* out)
{
    *out << row.name;
}

using WindowWalkRowTest = WalkTest<WalkRow>;

TEST_P(WindowWalkRowTest, KeepsTheWindowsPromisesAtEveryStep)
{
    ASSERT_NO_FATAL_FAILURE(startWalk(0));
    for (const WindowWalk::Act act : GetParam().steps) {
        const std::string failure = walk->step(act);
        if (!failure.empty()) {
            screenshot(QStringLiteral("row"));
            FAIL() << failure << "\n" << walk->replay();
        }
    }
    std::cout << walk->replay() << "\n";
}

using Act = WindowWalk::Act;

INSTANTIATE_TEST_SUITE_P(
    Rows, WindowWalkRowTest,
    ::testing::Values(
        // The editor closed by a click on its Close while the drawer had the keys: the click
        // takes the keys to the editor, which goes before the window system says so.
        WalkRow{"EditorClosedByAClickWhileTheDrawerHasTheKeys",
                {Act::statusItem, Act::scenesTab, Act::editScene, Act::settings, Act::statusItem, Act::clickCovered,
                 Act::statusItem, Act::closeEditor},
                {1920, 1200},
                true},
        // Return on the drawer's New Scene, the keys back on it from the editor it opened and
        // closed: the new editor takes them, the drawer's button no longer has them.
        WalkRow{"ReturnOnNewSceneGivesTheEditorTheKeys",
                {Act::statusItem, Act::scenesTab, Act::newScene, Act::closeEditor, Act::returnKey},
                {1920, 1200},
                true},
        // The display switcher's tab acts on its release: on its press, the view changed under
        // the held button.
        WalkRow{"TheDisplaySwitcherActsOnItsRelease", {Act::switcher, Act::switcher}, {1024, 700}},
        // Settings open on a small screen when the viewer shows another display: it stays where
        // the person sees it rather than over the point of the viewer it lay on, which the
        // other display's view takes off the screen.
        WalkRow{"SettingsStaysOnTheScreenWhenTheViewerShowsAnotherDisplay",
                {Act::statusItem, Act::settings, Act::statusItem, Act::switcher, Act::switcher},
                {1024, 700},
                true},
        // The "···" menu closed by a click on the drawer, whose release Qt never hears: the
        // mouse's button stays held for it, and the Tab after it went for a click, ringing
        // nothing, in the drawer and in the editor opened from it.
        WalkRow{"ShiftTabAfterTheMenuClosedByAClick",
                {Act::statusItem, Act::scenesTab, Act::statusItem, Act::statusItem, Act::returnKey, Act::shiftTab,
                 Act::clickCovered, Act::shiftTab, Act::returnKey, Act::tab},
                {1920, 1200},
                true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
