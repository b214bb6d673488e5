/*
 * Checks how screen rectangles move from a bottom-left origin to a top-left one, and how a window
 * is then matched to a screen. The first two tests go through a fake screen list and strands on a
 * VirtualLoop, which lets a read started on one strand and finished on another run to its end
 * inside the test. The last two are plain geometry on rectangles that are already flipped, so they
 * need neither the list nor the loop.
 */
#include "system/spaces/FinderWindowScreen.h"

#include "foundation/TaskHandle.h"
#include "foundation/VirtualLoop.h"
#include "platform/ScreenList.h"

#include <asio/strand.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace sorvan {
namespace {

// Screens as the framework lists them (bottom-left origin); notes whether it was read on
// the main actor.
class FakeScreenList final : public platform::ScreenList {
public:
    FakeScreenList(std::vector<platform::Screen> screens, asio::strand<Executor> mainActor)
        : screens_(std::move(screens)), mainActor_(std::move(mainActor))
    {
    }

    std::vector<platform::Screen> screens() const override
    {
        // Overwritten by each call, so the note speaks for the latest read alone.
        readOnMainActor = mainActor_.running_in_this_thread();
        return screens_;
    }
    bool screensHaveSeparateSpaces() const override { return true; }

    // Empty until screens() has run, so comparing it with true fails both for a read off the
    // strand and for no read at all. It is mutable because screens() is const.
    mutable std::optional<bool> readOnMainActor;

private:
    std::vector<platform::Screen> screens_;
    asio::strand<Executor> mainActor_;
};

platform::Screen screen(const WorkspaceRect& frame, const WorkspaceRect& visibleFrame)
{
    platform::Screen result;
    result.frame = frame;
    result.visibleFrame = visibleFrame;
    return result;
}

// A 1440 x 900 primary screen with a 25 pt menu bar, and a 1920 x 1080 screen to its right
// whose bottom sits 100 pt above the primary's.
std::vector<platform::Screen> twoScreens()
{
    // With a bottom-left origin the menu bar comes off the height alone: y stays the same while
    // 900 shrinks to 875 and 1080 to 1055.
    return {screen({0, 0, 1440, 900}, {0, 0, 1440, 875}), screen({1440, 100, 1920, 1080}, {1440, 100, 1920, 1055})};
}

TEST(FinderWindowScreen, CurrentScreensAreFlippedAboutTheFirstScreensTop)
{
    VirtualLoop loop;
    const auto mainActor = asio::make_strand(loop.executor());
    FakeScreenList list(twoScreens(), mainActor);

    // The new y is the first screen's top minus the rectangle's own top: 900 - (100 + 1080) = -280
    // for the second screen and 900 - (100 + 1055) = -255 for its visible frame. x and the sizes
    // do not change.
    EXPECT_EQ(FinderWindowScreen::currentScreens(MainExecutor(mainActor), list),
              (std::vector<FinderWindowScreen>{{{0, 0, 1440, 900}, {0, 25, 1440, 875}},
                                               {{1440, -280, 1920, 1080}, {1440, -255, 1920, 1055}}}));
    // Without a first screen there is no top to flip about; the result must simply be empty.
    EXPECT_EQ(FinderWindowScreen::currentScreens(MainExecutor(mainActor), FakeScreenList({}, mainActor)),
              std::vector<FinderWindowScreen>());
}

TEST(FinderWindowScreen, TheReaderReadsTheScreensOnTheMainActor)
{
    VirtualLoop loop;
    const auto mainActor = asio::make_strand(loop.executor());
    const auto otherActor = asio::make_strand(loop.executor());
    auto list = std::make_shared<FakeScreenList>(twoScreens(), mainActor);
    const FinderWindowScreensReader read = finderWindowScreensReader(MainExecutor(mainActor), list);

    // Started on the other strand on purpose: a reader that read the list in place would leave
    // readOnMainActor false.
    const auto screens = spawn(otherActor, read());
    loop.runUntilIdle();

    ASSERT_TRUE(screens.isFinished());
    EXPECT_EQ(screens.result().size(), 2u);
    EXPECT_EQ(list->readOnMainActor, true);
}

TEST(FinderWindowScreen, BestScreenIsTheOneOverlappingMostAndTheFirstOnTies)
{
    const std::vector<FinderWindowScreen> screens{{{0, 0, 1440, 900}, {0, 25, 1440, 875}},
                                                  {{1440, 0, 1440, 900}, {1440, 25, 1440, 850}}};
    struct Row {
        const char* name;
        WorkspaceRect window;
        std::vector<FinderWindowScreen> screens;
        std::optional<WorkspaceRect> visibleFrame;
    };
    // The window at x 1300 covers 140 pt of the first screen and 260 pt of the second, so the
    // second wins. At x 1240 it covers 200 pt of each and list order decides, which the swapped
    // row confirms. x 2880 is exactly where the second screen ends, so the overlap is zero and
    // counts as none.
    const Row rows[]{
        {"inside the first", {100, 100, 400, 300}, screens, WorkspaceRect{0, 25, 1440, 875}},
        {"mostly on the second", {1300, 100, 400, 300}, screens, WorkspaceRect{1440, 25, 1440, 850}},
        {"equal halves on both", {1240, 100, 400, 300}, screens, WorkspaceRect{0, 25, 1440, 875}},
        {"equal halves, screens listed the other way", {1240, 100, 400, 300}, {screens[1], screens[0]},
         WorkspaceRect{1440, 25, 1440, 850}},
        {"outside every screen", {3000, 100, 400, 300}, screens, std::nullopt},
        {"only touching an edge", {1440 * 2, 0, 100, 100}, screens, std::nullopt},
        {"no screens", {100, 100, 400, 300}, {}, std::nullopt},
        {"a NaN window", {std::numeric_limits<double>::quiet_NaN(), 100, 400, 300}, screens, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FinderWindowScreen::bestScreen(row.window, row.screens), row.visibleFrame);
    }
}

TEST(FinderWindowScreen, FrameMatchesVisibleFrameWithinOnePointOnEveryEdge)
{
    const WorkspaceRect visible{0, 25, 1440, 875};
    struct Row {
        const char* name;
        WorkspaceRect frame;
        bool matches;
    };
    // The limit is inclusive and holds for edges, not for origin and size: {1, 25, 1439, 875}
    // still ends at x 1440, so only its left edge is off. The row 1.5 pt taller ends at y 901.5
    // instead of 900. NaN must never match.
    const Row rows[]{
        {"the same", visible, true},
        {"left edge 1.0 pt off", {1, 25, 1439, 875}, true},
        {"left edge 1.5 pt off", {1.5, 25, 1438.5, 875}, false},
        {"moved by 1.0 pt", {-1, 24, 1440, 875}, true},
        {"1.5 pt taller at the bottom", {0, 25, 1440, 876.5}, false},
        {"a NaN edge", {0, std::numeric_limits<double>::quiet_NaN(), 1440, 875}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(frameMatchesVisibleFrame(row.frame, visible), row.matches);
        // Swapping the arguments must not change the answer.
        EXPECT_EQ(frameMatchesVisibleFrame(visible, row.frame), row.matches);
    }
}

} // namespace
} // namespace sorvan
