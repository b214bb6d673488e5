#include "localisation/testing/SimplifiedChineseEnvironment.h"
#include "session/pipeline/WorkspaceSessionGeometry.h"
#include "system/windows/records/WorkspaceControlError.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace sorvan {
namespace {

namespace geometry = WorkspaceSessionGeometry;

const auto* const simplifiedChinese = ::testing::AddGlobalTestEnvironment(new test::SimplifiedChineseEnvironment);

class FixedScreens final : public platform::ScreenList {
public:
    explicit FixedScreens(std::vector<platform::Screen> screens) : screens_(std::move(screens)) {}
    std::vector<platform::Screen> screens() const override { return screens_; }
    bool screensHaveSeparateSpaces() const override { return true; }

private:
    std::vector<platform::Screen> screens_;
};

platform::Screen screen(WorkspaceRect frame, WorkspaceRect visibleFrame)
{
    platform::Screen s;
    s.frame = frame;
    s.visibleFrame = visibleFrame;
    return s;
}

// Two screens of the same size side by side, each with a menu bar of 25 pt; the second's
// visible frame is its whole frame.
const platform::Screen primary = screen({0, 0, 1000, 800}, {0, 0, 1000, 775});
const platform::Screen secondary = screen({1000, 0, 1000, 800}, {1000, 0, 1000, 800});
// Listed first, though it lies to the right: the list decides, not the place.
const platform::Screen tall = screen({2000, 0, 500, 1200}, {2000, 0, 500, 1175});

struct VisibleFrameCase {
    const char* name;
    std::vector<platform::Screen> screens;
    WorkspaceRect rect;
    WorkspaceRect expected;
};

void PrintTo(const VisibleFrameCase& c, std::ostream* os)
{
    *os << c.name;
}

class VisibleFrame : public ::testing::TestWithParam<VisibleFrameCase> {};

TEST_P(VisibleFrame, IsThatOfTheScreenOverlappedMost)
{
    const VisibleFrameCase& c = GetParam();
    EXPECT_EQ(geometry::visibleFrame(c.rect, FixedScreens(c.screens)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, VisibleFrame,
    ::testing::Values(
        VisibleFrameCase{"MostlyOnTheSecond", {primary, secondary}, {900, 100, 400, 300}, secondary.visibleFrame},
        // Half on each of two equal visible areas: the one listed first.
        VisibleFrameCase{"HalfOnEachIsTheFirst", {secondary, primary}, {800, 100, 400, 300}, secondary.visibleFrame},
        VisibleFrameCase{"HalfOnEachInTheOtherOrder", {primary, secondary}, {800, 100, 400, 300}, primary.visibleFrame},
        // Counted against the visible frames: the menu bar of the primary does not count.
        VisibleFrameCase{"MenuBarIsNotVisibleArea", {primary, secondary}, {800, 700, 400, 100}, secondary.visibleFrame},
        VisibleFrameCase{"OnNoScreenIsTheFirst", {tall, primary}, {-3000, -3000, 100, 100}, tall.visibleFrame},
        VisibleFrameCase{"NoScreensGiveTheRectBack", {}, {5, 6, 70, 80}, WorkspaceRect(5, 6, 70, 80)},
        VisibleFrameCase{"NotANumberIsOnNoScreen",
                         {primary, secondary},
                         {std::numeric_limits<double>::quiet_NaN(), 0, 100, 100},
                         primary.visibleFrame}),
    [](const ::testing::TestParamInfo<VisibleFrameCase>& info) { return std::string(info.param.name); });

const WorkspaceWindowID window{WorkspaceApplication{QStringLiteral("com.example.notes"), QStringLiteral("Notes")}, 412,
                               7, std::nullopt};
const QUuid pane = QUuid::fromString(QStringLiteral("{5d0c3f1e-8a47-4b92-a6e3-1c7f2b9d4e05}"));

WorkspaceLayout layoutWithFrame(WorkspaceRect frame)
{
    return WorkspaceLayout{frame, WorkspaceNode::pane(pane), {}};
}

struct FitCase {
    const char* name;
    WorkspaceRect frame;
    WorkspaceRect available;
    std::optional<QString> detail;  // none: it fits
};

void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScreenFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(ScreenFit, ThrowsTheMessageOfALayoutLargerThanItsScreen)
{
    const FitCase& c = GetParam();
    const WorkspaceLayout layout = layoutWithFrame(c.frame);
    if (!c.detail) {
        EXPECT_NO_THROW(geometry::screenFitMessage(layout, {pane, window}, c.available));
        return;
    }
    try {
        geometry::screenFitMessage(layout, {pane, window}, c.available);
        ADD_FAILURE() << "it fits";
    } catch (const WorkspaceControlError& error) {
        EXPECT_EQ(error, WorkspaceControlError(QStringLiteral("适配分区"), window.application, 7, *c.detail));
        EXPECT_EQ(error.detail, *c.detail);
        EXPECT_FALSE(error.rawAXError.has_value());
        EXPECT_FALSE(error.requiresAccessibilityPermission);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScreenFit,
    ::testing::Values(
        FitCase{"EqualSizeFits", {300, 200, 1000, 775}, {0, 0, 1000, 775}, std::nullopt},
        FitCase{"SmallerFitsAnywhere", {5000, 5000, 600, 400}, {0, 0, 1000, 775}, std::nullopt},
        // The fraction is cut off: both sides of the message show the same width.
        FitCase{"AFractionTooWideFails",
                {0, 0, 1000.4, 500},
                {0, 0, 1000, 775},
                QStringLiteral("当前布局需要 1000×500，屏幕可用 1000×775；请调整排列方向或移至更大的屏幕。")},
        FitCase{"TooTallFails",
                {0, 0, 800, 900.9},
                {0, 0, 1000, 775.5},
                QStringLiteral("当前布局需要 800×900，屏幕可用 1000×775；请调整排列方向或移至更大的屏幕。")},
        // Not a number never fits, and shows as the number it is.
        FitCase{"NotANumberFails",
                {0, 0, std::numeric_limits<double>::quiet_NaN(), 500},
                {0, 0, 1000, 775},
                QStringLiteral("当前布局需要 nan×500，屏幕可用 1000×775；请调整排列方向或移至更大的屏幕。")}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// The window area lies below the 28-pt header of the pane's tile, which the content
// rectangle insets by 10 pt and the 48-pt title strip.
TEST(AccessibilityFrame, MeasuresFromTheTopOfThePrimaryScreen)
{
    // Frame top at y 1100 of a primary screen 1200 tall: the window area's top is
    // 48 + 10 + 28 = 86 pt lower, at 1014, that is 186 pt below the screen's top.
    const WorkspaceLayout layout = layoutWithFrame({100, 500, 600, 600});
    const std::optional<WorkspaceRect> window = layout.windowFrame(pane);
    ASSERT_TRUE(window.has_value());
    ASSERT_DOUBLE_EQ(window->maxY(), 1014);
    for (const double height : {1200.0, 2000.0}) {
        SCOPED_TRACE(height);
        const WorkspaceRect expected(110, height - 1014, window->width(), window->height());
        EXPECT_EQ(geometry::accessibilityFrame(pane, layout, FixedScreens({screen({0, 0, 1000, height}, {}), secondary})),
                  expected);
    }
}

// 100 pt below the top of the primary screen gives y 100, whatever that screen's height.
TEST(AccessibilityFrame, AWindowTop100PtBelowTheScreenTopIsAtY100)
{
    for (const double height : {800.0, 1117.5}) {
        SCOPED_TRACE(height);
        // The window area's top is 86 pt below the frame's.
        const WorkspaceLayout layout = layoutWithFrame({0, height - 100 + 86 - 600, 600, 600});
        const std::optional<WorkspaceRect> frame =
            geometry::accessibilityFrame(pane, layout, FixedScreens({screen({0, 0, 1440, height}, {})}));
        ASSERT_TRUE(frame.has_value());
        EXPECT_DOUBLE_EQ(frame->minY(), 100);
    }
}

TEST(AccessibilityFrame, WithoutScreensTheHeightIsZero)
{
    const WorkspaceLayout layout = layoutWithFrame({100, 500, 600, 600});
    const std::optional<WorkspaceRect> frame = geometry::accessibilityFrame(pane, layout, FixedScreens({}));
    ASSERT_TRUE(frame.has_value());
    EXPECT_DOUBLE_EQ(frame->minY(), -1014);
}

TEST(AccessibilityFrame, IsNoneForAPaneNotInTheLayout)
{
    const WorkspaceLayout layout = layoutWithFrame({100, 500, 600, 600});
    EXPECT_EQ(geometry::accessibilityFrame(QUuid::createUuid(), layout, FixedScreens({primary})), std::nullopt);
    const WorkspaceLayout empty{{100, 500, 600, 600}, std::nullopt, {}};
    EXPECT_EQ(geometry::accessibilityFrame(pane, empty, FixedScreens({primary})), std::nullopt);
}

} // namespace
} // namespace sorvan
