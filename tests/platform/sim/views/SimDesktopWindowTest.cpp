#include "platform/sim/views/SimDesktopWindow.h"

#include "foundation/LogCapture.h"
#include "foundation/VirtualLoop.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "platform/sim/views/SimDesktopViewer.h"
#include "views/testing/ViewTest.h"

#include <QApplication>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace sorvan::sim {
namespace {

struct FirstSizeCase {
    const char* name;
    QSize natural;
    QSize available;
    QSize expected;
};

void PrintTo(const FirstSizeCase& c, std::ostream* os)
{
    *os << c.name;
}

class SimDesktopWindowFirstSize : public ::testing::TestWithParam<FirstSizeCase> {};

TEST_P(SimDesktopWindowFirstSize, IsTheNaturalSizeWithinTheAvailableArea)
{
    EXPECT_EQ(SimDesktopWindow::firstSize(GetParam().natural, GetParam().available), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, SimDesktopWindowFirstSize,
    ::testing::Values(FirstSizeCase{"Fits", {1536, 1036}, {1920, 1200}, {1536, 1036}},
                      FirstSizeCase{"TooTall", {1536, 1036}, {1920, 1000}, {1536, 1000}},
                      FirstSizeCase{"TooLarge", {2584, 1494}, {1920, 1200}, {1920, 1200}},
                      FirstSizeCase{"NoScreenArea", {1536, 1036}, {0, 0}, {1536, 1036}}),
    [](const auto& info) { return std::string(info.param.name); });

// The two-display desktop's viewer in its window, the window smaller than either display.
class SimDesktopWindowTest : public views::ViewTest {
protected:
    SimDesktopWindowTest()
    {
        viewer.emplace(harness.desktop().shared_from_this(), loop.executor(), loop.clock());
        window.emplace(*viewer);
        show(*window, views::Appearance::light);
        window->resize(800, 500);
        QApplication::processEvents();
    }

    // Whether the scroll bars reach every part of the viewer.
    ::testing::AssertionResult scrollsOverTheWholeViewer() const
    {
        const QSize hidden = viewer->size() - window->viewport()->size();
        if (window->horizontalScrollBar()->maximum() != std::max(hidden.width(), 0) ||
            window->verticalScrollBar()->maximum() != std::max(hidden.height(), 0))
            return ::testing::AssertionFailure() << "the scroll bars reach " << window->horizontalScrollBar()->maximum()
                                                 << " × " << window->verticalScrollBar()->maximum();
        return ::testing::AssertionSuccess();
    }

    VirtualLoop loop;
    SimDesktopHarness harness{SimDesktopHarness::twoDisplaysWithMenuBar()};
    std::optional<SimDesktopViewer> viewer;
    std::optional<SimDesktopWindow> window;
};

// Sorvan's panels are drawn at the desktop's scale: a display shown alone never shrinks
// below one pixel a point, whatever the window's size; the window scrolls over it instead.
TEST_F(SimDesktopWindowTest, ADisplayShownAloneKeepsOnePixelAPointAndScrolls)
{
    for (const std::uint32_t display : {1u, 2u}) {
        viewer->showDisplay(display);
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(viewer->picture().transform.scale, 1) << "display " << display;
        EXPECT_EQ(viewer->size(), viewer->naturalSize()) << "display " << display;
        EXPECT_TRUE(scrollsOverTheWholeViewer()) << "display " << display;
    }

    // All of them together fit the window, whatever its size; nothing complains on the way.
    const LogCapture log;
    viewer->showDisplay(std::nullopt);
    QApplication::processEvents();
    for (const LogRecord& record : log.records())
        EXPECT_LT(record.level, LogLevel::notice) << record.text.toStdString();
    EXPECT_EQ(viewer->minimumSize(), QSize(0, 0));
    EXPECT_EQ(viewer->size(), window->viewport()->size()) << "all displays fit the window";
    EXPECT_LT(viewer->picture().transform.scale, 1);
    EXPECT_EQ(window->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(window->verticalScrollBar()->maximum(), 0);
}

TEST_F(SimDesktopWindowTest, IsTitledAsTheViewerAndLeavesItToItsOwner)
{
    viewer->setPreferredLanguages({QStringLiteral("zh-Hans-CN")});
    EXPECT_EQ(window->windowTitle(), viewer->windowTitle());

    window.reset();
    EXPECT_EQ(viewer->parentWidget(), nullptr) << "the viewer outlives its window";
}

} // namespace
} // namespace sorvan::sim
