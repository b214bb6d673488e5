/*
 * Checks how the simulated desktop answers questions about screens, displays, the window list and
 * display preferences. The window tests launch an application and open a window through the
 * harness, then change the state through sim().desktop(). The result is mostly read back through
 * the interfaces of sim().system(), which look at the same desktop, so a change must show there
 * without a refresh. A SimWindow held by a test is a copy from the time of opening; later state
 * has to be read again by window number.
 */
#include "SimAccessibilityTestSupport.h"
#include "SimTestSupport.h"

#include "platform/WindowList.h"

#include <functional>
#include <ostream>

namespace sorvan::sim {
namespace {

using platform::Value;
namespace Key = platform::WindowDescriptionKey;

using SimDisplaysAndWindows = SimDesktopTest;

// Screens measure from the bottom-left corner of the primary screen, displays from its top-left
// with y growing downwards. Display 2 has its top at 0 and is 1080 high, so its bottom edge lies
// at 900 - 1080 = -180 in screen coordinates.
TEST_F(SimDisplaysAndWindows, ScreensArePrimaryFirstInBottomLeftCoordinates)
{
    const std::vector<platform::Screen> screens = sim().system().screens->screens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].frame, (WorkspaceRect{{0, 0}, {1440, 900}}));
    // Just the height shrinks, 900 - 25 = 875: with the origin at the bottom, space taken at the
    // top leaves y at 0.
    EXPECT_EQ(screens[0].visibleFrame, (WorkspaceRect{{0, 0}, {1440, 875}})) << "the menu bar is at the top";
    EXPECT_EQ(screens[1].frame, (WorkspaceRect{{1440, -180}, {1920, 1080}}));
    EXPECT_EQ(screens[1].deviceDescription.find(platform::ScreenDeviceKey::screenNumber)->number()->uint32Value(), 2u);
    EXPECT_TRUE(sim().system().screens->screensHaveSeparateSpaces());

    EXPECT_EQ(sim().system().displays->bounds(2), (WorkspaceRect{{1440, 0}, {1920, 1080}}));
    EXPECT_EQ(sim().system().displays->uuidString(2), sim().desktop().display(2)->uuid);
    EXPECT_EQ(sim().system().displays->uuidString(77), std::nullopt);
}

// A screen without a number stays in the list under its name. The key is absent, so callers must
// check the pointer from find before they use it.
TEST_F(SimDisplaysAndWindows, AScreenCanLackItsScreenNumber)
{
    SimDisplay display = *sim().desktop().display(2);
    // The snapshot is a separate setup, so the edit reaches the second harness alone.
    SimDesktopSetup setup = sim().desktop().snapshot();
    setup.displays[1].reportsScreenNumber = false;
    SimDesktopHarness other(setup);
    const auto screens = other.system().screens->screens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[1].deviceDescription.find(platform::ScreenDeviceKey::screenNumber), nullptr);
    EXPECT_EQ(screens[1].localizedName, display.name);
}

TEST_F(SimDisplaysAndWindows, DescribesWindowsWithTheUsualKeys)
{
    const SimProcess app = sim().launchApp(QStringLiteral("com.example.notes"));
    const SimWindow window = sim().openWindow(app, {{100, 120}, {400, 300}});
    const std::optional<Value> list = sim().system().windowList->createDescriptionFromArray({window.number, 999});
    ASSERT_TRUE(list && list->array());
    ASSERT_EQ(list->array()->size(), 1u) << "unknown numbers are left out";
    const Value& description = list->array()->front();
    EXPECT_EQ(description.find(Key::number)->number()->uint32Value(), window.number);
    EXPECT_EQ(description.find(Key::ownerPID)->number()->int32Value(), app.pid);
    EXPECT_EQ(platform::rectFromDictionary(*description.find(Key::bounds)), window.bounds);
    EXPECT_EQ(description.find(Key::isOnscreen)->boolean(), true);
    EXPECT_EQ(*description.find(Key::ownerName)->text(), QStringLiteral("notes"));

    // The key stays but holds text, so no rectangle can be read from it; this is how a test feeds
    // callers a malformed description. The checks further down count entries and don't depend on
    // the bounds.
    sim().desktop().editWindowDescription(window.number, Key::bounds, Value::fromText(QStringLiteral("oops")));
    const Value edited = sim().system().windowList->createDescriptionFromArray({window.number})->array()->front();
    EXPECT_FALSE(platform::rectFromDictionary(*edited.find(Key::bounds)));

    // The same off-screen window is missing from onScreenOnly and still counted by all.
    sim().desktop().setWindowOnScreen(window.number, false);
    EXPECT_TRUE(sim().system().windowList->copyWindowInfo(platform::WindowListOption::onScreenOnly)->array()->empty());
    EXPECT_EQ(sim().system().windowList->copyWindowInfo(platform::WindowListOption::all)->array()->size(), 1u);
    // Only the reference window, whether on screen or not; a number of no window lists nothing.
    EXPECT_EQ(sim().system().windowList->copyWindowInfo(platform::WindowListOption::includingWindow, window.number)
                  ->array()
                  ->size(),
              1u);
    EXPECT_TRUE(sim().system().windowList->copyWindowInfo(platform::WindowListOption::includingWindow, window.number + 1)
                    ->array()
                    ->empty());

    sim().desktop().answerWindowList(SimRawAnswer::null());
    EXPECT_FALSE(sim().system().windowList->copyWindowInfo(platform::WindowListOption::all));
    EXPECT_TRUE(sim().system().windowList->createDescriptionFromArray({window.number}))
        << "the two calls are scripted apart";
}

// What keeps a window off screen in the window server's list, besides its own flag.
struct OffScreenCase {
    // Becomes part of the test's name through the generator at the end of the instantiation, so it
    // must be unique and made of letters and digits.
    const char* name;
    std::function<void(SimDesktop&, const SimWindow&, std::uint64_t otherSpace)> apply;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// OffScreenCase; without it a failing case would print as raw bytes.
void PrintTo(const OffScreenCase& c, std::ostream* out)
{
    *out << c.name;
}

class SimWindowListOnScreen : public SimDesktopTest, public ::testing::WithParamInterface<OffScreenCase> {};

// Starts from a window that would be on show, applies one change, and expects the window's own
// description and the filtered list to agree that it is off screen.
TEST_P(SimWindowListOnScreen, ReportsOnlyWindowsOnShowAsOnScreen)
{
    const SimProcess app = sim().launchApp(QStringLiteral("com.example.notes"));
    const SimWindow window = sim().openWindow(app, {{100, 120}, {400, 300}});
    // The new Space belongs to display 1 but isn't the one shown there, so a window moved to it
    // drops out of view.
    const std::uint64_t other = sim().desktop().addSpace(1).id;
    GetParam().apply(sim().desktop(), window, other);

    const Value listed = sim().system().windowList->createDescriptionFromArray({window.number})->array()->front();
    EXPECT_EQ(listed.find(Key::isOnscreen)->boolean(), false);
    EXPECT_TRUE(sim().system().windowList->copyWindowInfo(platform::WindowListOption::onScreenOnly)->array()->empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimWindowListOnScreen,
    ::testing::Values(
        OffScreenCase{"OnAnotherSpaceOfItsDisplay",
                      [](SimDesktop& desktop, const SimWindow& window, std::uint64_t other) {
                          desktop.setWindowSpaces(window.number, {other});
                      }},
        OffScreenCase{"Minimized",
                      [](SimDesktop& desktop, const SimWindow& window, std::uint64_t) {
                          desktop.setWindowMinimized(window.number, true);
                      }},
        OffScreenCase{"OwnerHidden",
                      [](SimDesktop& desktop, const SimWindow& window, std::uint64_t) {
                          desktop.setApplicationHidden(window.ownerPID, true);
                      }},
        OffScreenCase{"OrderedOut", [](SimDesktop& desktop, const SimWindow& window,
                                       std::uint64_t) { desktop.setWindowOrderedIn(window.number, false); }}),
    [](const ::testing::TestParamInfo<OffScreenCase>& info) { return std::string(info.param.name); });

// Counterpart of the OnAnotherSpaceOfItsDisplay case: the same move, followed by a switch of
// display 1 to that Space. The window isn't touched after the move, so its on-screen state must
// follow from the current Space.
TEST_F(SimDisplaysAndWindows, AWindowComesOnScreenWhenItsSpaceIsShown)
{
    const SimProcess app = sim().launchApp(QStringLiteral("com.example.notes"));
    const SimWindow window = sim().openWindow(app, {{100, 120}, {400, 300}});
    const std::uint64_t other = sim().desktop().addSpace(1).id;
    sim().desktop().setWindowSpaces(window.number, {other});
    sim().desktop().setCurrentSpace(1, other);

    const Value listed = sim().system().windowList->createDescriptionFromArray({window.number})->array()->front();
    EXPECT_EQ(listed.find(Key::isOnscreen)->boolean(), true);
    EXPECT_EQ(sim().system().windowList->copyWindowInfo(platform::WindowListOption::onScreenOnly)->array()->size(), 1u);
}

// Ending the process already closes the window, so closing it again by number throws instead of
// passing silently.
TEST_F(SimDisplaysAndWindows, TerminatingAnApplicationClosesItsWindows)
{
    const SimProcess app = sim().launchApp(QStringLiteral("com.example.notes"));
    const SimWindow window = sim().openWindow(app, {{100, 120}, {400, 300}});
    sim().desktop().terminateProcess(app.pid);
    EXPECT_FALSE(sim().desktop().window(window.number));
    EXPECT_THROW(sim().desktop().closeWindow(window.number), std::invalid_argument);
}

} // namespace
} // namespace sorvan::sim

namespace sorvan::sim {
namespace {

TEST_F(SimDisplaysAndWindows, DisplayPreferencesStartLightAndFollowTheUsersChoice)
{
    // Bound once before the change and read again after it, which proves that preferences()
    // reports the present choice and not one stored when the object was obtained.
    const auto& settings = *sim().system().displaySettings;
    EXPECT_EQ(settings.preferences(), platform::DisplayPreferences{});
    EXPECT_EQ(platform::WindowSystem::withoutWindowServer().displaySettings->preferences(),
              platform::DisplayPreferences{});

    const platform::DisplayPreferences chosen{.darkAppearance = true, .reduceTransparency = false,
                                              .increasedContrast = true};
    sim().desktop().setDisplayPreferences(chosen);
    EXPECT_EQ(settings.preferences(), chosen);
}

// A window moved onto another display, as the window server treats it: on that display's
// desktop from then on, wherever the move came from.
enum class Move { desktopDrag, accessibilityWrite };

struct DisplayMoveCase {
    const char* name;
    std::set<std::uint64_t> spaces;  // before the move
    WorkspacePoint to;               // the new top-left corner
    std::set<std::uint64_t> expected;
    // The defaults let a case name just what differs. Fields are filled by position, so the last
    // case must spell out desktopDrag to reach separateSpaces.
    Move move = Move::desktopDrag;
    bool separateSpaces = true;
};

void PrintTo(const DisplayMoveCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowsMovedBetweenDisplays : public SimDesktopTest, public ::testing::WithParamInterface<DisplayMoveCase> {};

// The outcome depends on the display the window lands on and the Spaces it held before. From {3},
// a move to x = 200 lands on display 1, which ends at 1440, and gives {1}; a move to x = 1500
// stays on display 2 and keeps {3}. A window with an empty set or with several Spaces keeps its
// set, and so does one on a desktop shared by all displays.
TEST_P(WindowsMovedBetweenDisplays, JoinTheDesktopTheirDisplayShows)
{
    const DisplayMoveCase& c = GetParam();
    sim().desktop().setSeparateSpaces(c.separateSpaces);
    const SimProcess app = sim().launchApp(QStringLiteral("com.example.notes"));
    const SimWindow window = sim().openWindow(app, {{1600, 100}, {400, 300}});
    sim().desktop().setWindowSpaces(window.number, c.spaces);

    // A drag sets the whole rectangle, with the size repeated unchanged; the accessibility route
    // writes the position alone and must report success before the Spaces are worth checking.
    if (c.move == Move::desktopDrag)
        sim().desktop().setWindowBounds(window.number, {c.to, {400, 300}});
    else
        ASSERT_EQ(test::write(sim().windowElement(window), platform::AXAttribute::position,
                              platform::AccessibilityValue::fromPoint(c.to)),
                  platform::AXErrorCode::success);

    EXPECT_EQ(sim().desktop().window(window.number)->spaces, c.expected);
}

// Display 1 shows Space 1 of its Spaces 1 and 2; display 2, right of it, shows Space 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsMovedBetweenDisplays,
    ::testing::Values(DisplayMoveCase{"DraggedOntoThePrimary", {3}, {200, 100}, {1}},
                      DisplayMoveCase{"WrittenOntoThePrimary", {3}, {200, 100}, {1}, Move::accessibilityWrite},
                      DisplayMoveCase{"MovedWithinItsDisplay", {3}, {1500, 300}, {3}},
                      DisplayMoveCase{"OnEveryDesktop", {}, {200, 100}, {}},
                      DisplayMoveCase{"OnSeveralDesktops", {1, 3}, {200, 100}, {1, 3}},
                      DisplayMoveCase{"OneDesktopForAllDisplays", {3}, {200, 100}, {3}, Move::desktopDrag, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::sim
