#include "DesktopPointer.h"

#include "foundation/VirtualLoop.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "platform/sim/views/SimDesktopViewer.h"
#include "views/testing/ViewTest.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

namespace sorvan::test {
namespace {

// How a window of the program stands among the others.
enum class Kind { ordinary, keptOnTop, modal };

struct Levels {
    const char* name;
    Kind upper;
    Kind lower;
};

void PrintTo(const Levels& levels, std::ostream* out)
{
    *out << levels.name;
}

// Two windows of the program over the desktop viewer, overlapping at overlapPoint; the first
// covers firstOnlyPoint alone.
class DesktopPointerTest : public views::ViewTest {
protected:
    static constexpr QPoint overlapPoint{300, 250};
    static constexpr QPoint firstOnlyPoint{120, 120};
    static constexpr QPoint bareDesktopPoint{800, 500};

    void SetUp() override
    {
        viewer.emplace(harness.desktop().shared_from_this(), loop.executor(), loop.clock());
        show(*viewer, views::Appearance::light);
        viewer->setGeometry(0, 0, 1000, 600);
        pointer.emplace(*viewer);
        windows[0]->setGeometry(100, 100, 300, 200);
        windows[1]->setGeometry(200, 150, 300, 200);
    }

    // Gives the window its kind and shows it again (a new kind hides a shown window).
    static void make(QWidget& window, Kind kind)
    {
        window.setWindowFlag(Qt::WindowStaysOnTopHint, kind == Kind::keptOnTop);
        // Modal to no other window: it blocks none, as a sheet of a window of another program.
        window.setWindowModality(kind == Kind::modal ? Qt::WindowModal : Qt::NonModal);
        window.show();
    }

    static void activate(QWidget& window)
    {
        window.activateWindow();
        QCoreApplication::processEvents();
    }

    sim::SimDesktopHarness harness{sim::SimDesktopHarness::twoDisplaysWithMenuBar()};
    VirtualLoop loop;
    std::optional<sim::SimDesktopViewer> viewer;
    std::optional<DesktopPointer> pointer;
    std::array<std::unique_ptr<QWidget>, 2> windows{std::make_unique<QWidget>(), std::make_unique<QWidget>()};
};

class DesktopPointerStacking : public DesktopPointerTest, public ::testing::WithParamInterface<Levels> {};

// Where two windows overlap, the pointer goes to the one a person sees there, the one of the
// higher level, whichever of the two Qt lists first: each window takes each role in turn.
TEST_P(DesktopPointerStacking, APointUnderTwoWindowsGoesToTheUpperOne)
{
    const Levels levels = GetParam();
    for (const auto& [upper, lower] : {std::pair(0, 1), std::pair(1, 0)}) {
        SCOPED_TRACE("the upper window is window " + std::to_string(upper));
        make(*windows[lower], levels.lower);
        make(*windows[upper], levels.upper);
        activate(*viewer);
        ASSERT_EQ(QApplication::activeWindow(), &*viewer) << "neither window active";

        EXPECT_EQ(pointer->windowAt(overlapPoint), windows[upper]->windowHandle());
        const QList<QWidget*> stacked = pointer->stacked();
        ASSERT_EQ(stacked.size(), 2);
        EXPECT_EQ(stacked.back(), windows[upper].get()) << "drawn over the other";
    }
    EXPECT_EQ(pointer->windowAt(firstOnlyPoint), windows[0]->windowHandle()) << "where only one window is";
    EXPECT_EQ(pointer->windowAt(bareDesktopPoint), viewer->windowHandle()) << "where neither is";
}

INSTANTIATE_TEST_SUITE_P(Levels, DesktopPointerStacking,
                         ::testing::Values(Levels{"KeptOnTopOverOrdinary", Kind::keptOnTop, Kind::ordinary},
                                           Levels{"ModalOverKeptOnTop", Kind::modal, Kind::keptOnTop},
                                           Levels{"ModalOverOrdinary", Kind::modal, Kind::ordinary}),
                         [](const ::testing::TestParamInfo<Levels>& info) { return std::string(info.param.name); });

// The window a person works in lies in front of the others, whatever their level.
TEST_F(DesktopPointerTest, TheActiveWindowIsInFrontOfThemAll)
{
    for (const Kind other : {Kind::keptOnTop, Kind::modal}) {
        SCOPED_TRACE(other == Kind::modal ? "over a modal one" : "over one kept on top");
        make(*windows[0], other);
        make(*windows[1], Kind::ordinary);
        activate(*windows[1]);
        ASSERT_EQ(QApplication::activeWindow(), windows[1].get());

        EXPECT_EQ(pointer->windowAt(overlapPoint), windows[1]->windowHandle());
        EXPECT_EQ(pointer->stacked().back(), windows[1].get());
    }
}

} // namespace
} // namespace sorvan::test
