// Where Settings opens: all of it in view, beside the open drawer where the display has room,
// otherwise in front of it.
#include "SettingsTestSupport.h"

#include "app/settings/SettingsWindowPresenter.h"
#include "platform/ScreenList.h"
#include "platform/ScreenMapping.h"
#include "views/WindowLevel.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace sorvan::test {
namespace {

class TestScreens final : public platform::ScreenList {
public:
    std::vector<platform::Screen> screens() const override { return list; }
    bool screensHaveSeparateSpaces() const override { return true; }

    std::vector<platform::Screen> list;
};

// Each coordinate kept as it is, on a screen that shows at once only `sight` of a visible frame,
// at its top right, as the viewer does on a screen smaller than the display.
class PartInSightMapping final : public platform::ScreenMapping {
public:
    explicit PartInSightMapping(std::optional<WorkspaceSize> sight) : sight_(sight) {}

    QPointF toQt(WorkspacePoint point) const override { return {point.x, point.y}; }
    WorkspacePoint fromQt(QPointF position) const override { return {position.x(), position.y()}; }
    WorkspaceRect inSightAtOnce(const WorkspaceRect& visible) const override
    {
        if (!sight_)
            return visible;
        return {visible.maxX() - sight_->width, visible.maxY() - sight_->height, sight_->width, sight_->height};
    }

private:
    std::optional<WorkspaceSize> sight_;
};

platform::Screen screenWith(const WorkspaceRect& visible)
{
    platform::Screen screen;
    screen.frame = WorkspaceRect(visible.minX(), visible.minY(), visible.width(), visible.height() + 25);
    screen.visibleFrame = visible;
    return screen;
}

// The drawer as it stands open at the right edge of a visible frame: 520 wide at most, 12
// points in from the edges, at most 720 high, in the middle.
WorkspaceRect openDrawerOn(const WorkspaceRect& visible)
{
    const double width = std::min(visible.width() - 24, 520.0);
    const double height = std::min(visible.height() - 24, 720.0);
    return {visible.maxX() - 12 - width, visible.midY() - height / 2, width, height};
}

struct PlacementCase {
    const char* name;
    WorkspaceRect visible;
    // Where the drawer stands; none: it is not open.
    std::optional<WorkspaceRect> drawer;
    // The display leaves room for Settings beside the drawer.
    bool roomBeside = true;
    // What the person's screen shows of the visible frame at once; none: all of it.
    std::optional<WorkspaceSize> sight = std::nullopt;
};

void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.name;
}

class SettingsPlacement : public SettingsFixture, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(SettingsPlacement, OpensWhereAllOfItIsSeen)
{
    const PlacementCase& c = GetParam();
    const auto screens = std::make_shared<TestScreens>();
    screens->list = {screenWith(c.visible)};
    const auto presenter = SettingsWindowPresenter::create(SettingsWindowPresenterServices{
        loop.executor(), center, nullptr, nullptr, std::make_shared<PartInSightMapping>(c.sight), screens,
        [&c] { return c.drawer; }});
    const WorkspaceRect inSight = PartInSightMapping(c.sight).inSightAtOnce(c.visible);
    QWidget window(nullptr, Qt::Window);
    window.setFixedSize(460, 256);

    presenter->placeWindow(window);

    // Identity mapping: the window's Qt corner is the frame's top left (minX, maxY).
    const QRect geometry = window.geometry();
    const WorkspaceRect frame(geometry.x(), geometry.y() - geometry.height(), geometry.width(), geometry.height());
    EXPECT_TRUE(inSight.contains(frame)) << "within what the screen shows at once, at x " << frame.minX() << " to "
                                         << frame.maxX() << ", y " << frame.minY() << " to " << frame.maxY();
    EXPECT_NEAR(frame.midY(), inSight.midY(), 1);
    if (!c.drawer)
        return;
    const std::optional<views::WindowLevel> level = views::windowLevel(window);
    const bool inFront = level && *level >= views::WindowLevel::popUpMenu;
    if (c.roomBeside) {
        EXPECT_FALSE(frame.intersects(*c.drawer)) << "beside the drawer, at x " << frame.minX() << " to " << frame.maxX();
        EXPECT_FALSE(inFront) << "an ordinary window where nothing of it is hidden";
    } else {
        EXPECT_TRUE(inFront) << "over the drawer, in front of it";
    }
}

const WorkspaceRect laptop(0, 33, 1512, 875);
const WorkspaceRect small(0, 0, 1024, 768);
const WorkspaceRect narrow(0, 0, 800, 600);
const WorkspaceRect wide(0, 0, 2560, 1415);

INSTANTIATE_TEST_SUITE_P(
    Displays, SettingsPlacement,
    ::testing::Values(PlacementCase{"NoDrawerOpen", laptop, std::nullopt},
                      PlacementCase{"BesideTheDrawerOnALaptop", laptop, openDrawerOn(laptop)},
                      PlacementCase{"BesideTheDrawerWithJustTheRoom", small, openDrawerOn(small)},
                      PlacementCase{"BesideTheDrawerOnAWideDisplay", wide, openDrawerOn(wide)},
                      PlacementCase{"InFrontOfTheDrawerWithoutRoomBeside", narrow, openDrawerOn(narrow), false},
                      PlacementCase{"ADrawerOnAnotherDisplayLeavesItCentred", narrow,
                                    WorkspaceRect(2000, 100, 520, 500)},
                      PlacementCase{"WithinWhatASmallScreenShowsAtOnce", laptop, openDrawerOn(laptop), true,
                                    WorkspaceSize{1100, 640}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
