/*
 * Checks the picture computed from a desktop setup and a view size: where displays, windows, the
 * menu bar and Space tabs land, and what lies under a point. Tests build a setup by value, edit it
 * where needed and then take the picture, which needs no widget or event loop. Three coordinate
 * systems meet here: view pixels, desktop points with y down from the primary display's top, and
 * screen points with y up from its bottom.
 */
#include "platform/sim/views/SimDesktopPicture.h"

#include "platform/sim/SimCaptureFrame.h"
#include "platform/sim/testing/SimDesktopHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace sorvan::sim {
namespace {

// The two-display desktop in a view of 1704 × 564: scaled by a half, with 12 pixels around.
const QSizeF viewSize(1704, 564);
constexpr std::int32_t notesPID = 1001;

// Notes' window is the only one, on Space 1 of the primary display, so tests reach it with
// windows.front(). At scale 0.5 its bounds (100, 125, 400, 300) show at (62, 74.5, 200, 150).
SimDesktopSetup desktopWithOneWindow()
{
    SimDesktopSetup desktop = SimDesktopHarness::twoDisplaysWithMenuBar();
    SimProcess notes;
    notes.pid = notesPID;
    notes.bundleIdentifier = QStringLiteral("com.example.notes");
    notes.name = QStringLiteral("Notes");
    desktop.processes.push_back(notes);
    SimWindow window;
    window.number = 101;
    window.ownerPID = notesPID;
    window.bounds = {100, 125, 400, 300};
    window.spaces = {1};
    window.title = QStringLiteral("Shopping");
    desktop.windows.push_back(window);
    return desktop;
}

struct ShowCase {
    // Also ends the generated test's name, so it has to be unique in the suite and hold only
    // letters, digits or underscores.
    const char* name;
    // Applied to a fresh setup in each case, so no edit carries over to the next.
    std::function<void(SimDesktopSetup&)> edit;
    bool shown;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the object's
// raw bytes.
void PrintTo(const ShowCase& c, std::ostream* out)
{
    *out << c.name;
}

class SimDesktopPictureShows : public ::testing::TestWithParam<ShowCase> {};

TEST_P(SimDesktopPictureShows, OnlyTheWindowsOnShow)
{
    SimDesktopSetup desktop = desktopWithOneWindow();
    GetParam().edit(desktop);
    const SimDesktopPicture picture = SimDesktopPicture::of(desktop, viewSize);
    EXPECT_EQ(picture.windows.size(), GetParam().shown ? 1u : 0u);
}

// The reference points into the windows vector, so inserting a window invalidates it.
SimWindow& theWindow(SimDesktopSetup& desktop)
{
    return desktop.windows.front();
}

INSTANTIATE_TEST_SUITE_P(
    Windows, SimDesktopPictureShows,
    ::testing::Values(
        ShowCase{"OnThePrimaryDisplaysCurrentSpace", [](SimDesktopSetup&) {}, true},
        ShowCase{"OnTheSecondDisplaysCurrentSpace", [](SimDesktopSetup& d) { theWindow(d).spaces = {3}; }, true},
        ShowCase{"OnAnotherSpace", [](SimDesktopSetup& d) { theWindow(d).spaces = {2}; }, false},
        ShowCase{"OnNoSpaceIsOnAll", [](SimDesktopSetup& d) { theWindow(d).spaces = {}; }, true},
        ShowCase{"Minimised", [](SimDesktopSetup& d) { theWindow(d).minimized = true; }, false},
        ShowCase{"OrderedOut", [](SimDesktopSetup& d) { theWindow(d).orderedIn = false; }, false},
        ShowCase{"OffScreen", [](SimDesktopSetup& d) { theWindow(d).onScreen = false; }, false},
        ShowCase{"OfAHiddenApplication", [](SimDesktopSetup& d) { d.processes.front().hidden = true; }, false},
        ShowCase{"OfAnUnknownOwner", [](SimDesktopSetup& d) { theWindow(d).ownerPID = 4242; }, true},
        ShowCase{"OnTheSecondDisplayWhenDisplaysShareSpaces",
                 [](SimDesktopSetup& d) {
                     // Space 3 is on show in the second case above, where each display has its own
                     // Spaces; turning separateSpaces off is what hides the window here.
                     d.separateSpaces = false;
                     theWindow(d).spaces = {3};
                 },
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimDesktopPicture, ScalesTheDisplaysToFitAndDrawsTheWindowsBackToFront)
{
    SimDesktopSetup desktop = desktopWithOneWindow();
    SimWindow front = desktop.windows.front();
    front.number = 102;
    front.bounds = {1540, 200, 800, 600};
    front.spaces = {3};
    front.title = QStringLiteral("季度报告");
    // The setup lists windows front first while the picture lists them back first, so 102 goes in
    // at the start here and is expected last below.
    desktop.windows.insert(desktop.windows.begin(), front);
    desktop.frontmostPID = notesPID;

    const SimDesktopPicture picture = SimDesktopPicture::of(desktop, viewSize);

    // Side by side the displays span 3360 × 1080 points. Less 12 pixels at each edge, the view
    // leaves 1680 × 540, which gives a scale of 0.5.
    EXPECT_EQ(picture.transform, (SimDesktopViewTransform{0.5, {12, 12}}));
    ASSERT_EQ(picture.displays.size(), 2u);
    EXPECT_EQ(picture.displays[0].frame, QRectF(12, 12, 720, 450));
    EXPECT_EQ(picture.displays[1].frame, QRectF(732, 12, 960, 540));
    EXPECT_EQ(picture.menuBar, QRectF(12, 12, 720, 12.5)) << "the primary display's 25 points";
    // The slot is in desktop points, not view pixels: it ends at 1432, 8 points short of the
    // display's right edge at 1440.
    EXPECT_EQ(picture.statusItemSlot, (WorkspaceRect{1402, 0, 30, 25})) << "at the menu bar's right end";
    EXPECT_EQ(picture.frontmostApplicationName, QStringLiteral("Notes"));
    const std::uint32_t notesColour = simApplicationColour(desktop.processes.front());
    // Window 102 starts at x 12 + 1540 / 2 = 782 and y 12 + 200 / 2 = 112. The title bars are 14
    // pixels high in the view.
    EXPECT_EQ(picture.windows,
              (std::vector<SimWindowPicture>{
                  {101, QRectF(62, 74.5, 200, 150), QRectF(62, 74.5, 200, 14), QStringLiteral("Shopping"),
                   QStringLiteral("Notes"), notesColour},
                  {102, QRectF(782, 112, 400, 300), QRectF(782, 112, 400, 14), QStringLiteral("季度报告"),
                   QStringLiteral("Notes"), notesColour}}));
}

TEST(SimDesktopPicture, GivesEachDisplayAStripWithATabPerSpace)
{
    const SimDesktopPicture picture = SimDesktopPicture::of(desktopWithOneWindow(), viewSize);

    // Centred at the bottom of the display: two tabs of 26 with a gap of 4 and a padding of 4.
    EXPECT_EQ(picture.displays[0].spaceStrip, QRectF(340, 428, 64, 26));
    // The strip starts at 12 + (720 − 64) / 2 = 340. The padding puts the first tab at 344, and
    // the second follows at 344 + 26 + 4 = 374.
    EXPECT_EQ(picture.displays[0].tabs,
              (std::vector<SimSpaceTab>{{1, 1, QRectF(344, 432, 26, 18), QStringLiteral("1"), true},
                                        {1, 2, QRectF(374, 432, 26, 18), QStringLiteral("2"), false}}));
    ASSERT_EQ(picture.displays[1].tabs.size(), 1u);
    EXPECT_TRUE(picture.displays[1].tabs[0].current);
}

TEST(SimDesktopPicture, NumbersSharedSpacesOnAcrossTheDisplays)
{
    SimDesktopSetup desktop = desktopWithOneWindow();
    ASSERT_TRUE(desktop.separateSpaces) << "fixture: each display has Spaces of its own";
    EXPECT_EQ(SimDesktopPicture::of(desktop, viewSize).displays[1].tabs.at(0).label, QStringLiteral("1"));

    desktop.separateSpaces = false;
    EXPECT_EQ(SimDesktopPicture::of(desktop, viewSize).displays[1].tabs.at(0).label, QStringLiteral("3"));
    // Display 2 alone stands at index 0, yet its label still counts the two Spaces of the display
    // that is left out.
    EXPECT_EQ(SimDesktopPicture::of(desktop, viewSize, 2u).displays.at(0).tabs.at(0).label, QStringLiteral("3"))
        << "also shown alone";
}

TEST(SimDesktopPicture, FindsWhatLiesUnderAPoint)
{
    SimDesktopSetup desktop = desktopWithOneWindow();
    SimWindow front = desktop.windows.front();
    front.number = 102;
    // Shows at (162, 112, 200, 150) and overlaps window 101 from x 162 to 262 and y 112 to 224.5,
    // which takes in the point (200, 150).
    front.bounds = {300, 200, 400, 300};
    desktop.windows.insert(desktop.windows.begin(), front);
    const SimDesktopPicture picture = SimDesktopPicture::of(desktop, viewSize);

    ASSERT_NE(picture.windowAt({200, 150}), nullptr);
    EXPECT_EQ(picture.windowAt({200, 150})->number, 102u) << "the frontmost of the two";
    EXPECT_EQ(picture.windowAt({100, 150})->number, 101u);
    EXPECT_EQ(picture.windowAt({600, 150}), nullptr) << "the bare desktop";
    EXPECT_EQ(picture.windowAt({350, 440}), nullptr) << "the Space strip lies over the windows";
    ASSERT_NE(picture.tabAt({380, 440}), nullptr);
    EXPECT_EQ(picture.tabAt({380, 440})->space, 2u);
    EXPECT_EQ(picture.tabAt({200, 150}), nullptr);
}

TEST(SimDesktopPicture, MapsViewPointsToScreenCoordinatesAndBack)
{
    const SimDesktopPicture picture = SimDesktopPicture::of(desktopWithOneWindow(), viewSize);

    EXPECT_EQ(picture.screenPoint({12, 12}), (WorkspacePoint{0, 900})) << "the primary display's top left";
    // View (732, 462) is desktop (1440, 900). Screen y counts up from the primary display's
    // bottom, so it becomes 900 − 900 = 0.
    EXPECT_EQ(picture.screenPoint({732, 462}), (WorkspacePoint{1440, 0})) << "the second display, at the primary's bottom";
    EXPECT_EQ(picture.viewPoint({1440, 0}), QPointF(732, 462));
}

TEST(SimDesktopPicture, StaysUsableWithoutDisplaysOrRoom)
{
    const SimDesktopPicture empty = SimDesktopPicture::of(SimDesktopSetup{}, viewSize);
    EXPECT_TRUE(empty.displays.empty());
    EXPECT_FALSE(empty.primaryScreen);
    EXPECT_TRUE(empty.menuBar.isEmpty());

    // Taking off the margins leaves a width of 10 − 24 = −14 and a height of −24, so no scale can
    // fit and 1 is used in its place.
    const SimDesktopPicture tiny = SimDesktopPicture::of(desktopWithOneWindow(), QSizeF(10, 0));
    EXPECT_EQ(tiny.transform.scale, 1) << "no negative or infinite scale";
    EXPECT_TRUE(tiny.screenPoint({5, 5}).isFinite());
}

} // namespace
} // namespace sorvan::sim
