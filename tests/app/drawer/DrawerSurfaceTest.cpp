/*
 * Checks how the drawer's surface looks and is laid out: which glass style and tinted backing the
 * stored setting gives, how the window is shaped where windows are not blended, and how hosted
 * content is sized and told of language changes. The drawer tests put their defaults and
 * compositing in place, build the controller, then run the virtual loop either until idle, to see
 * the end state, or for a short time, to catch an animation midway. What they expect is read from
 * the surface's glass, backing and material views and from the panel's mask. The version and
 * hosting container tests need no controller.
 */
#include "DrawerPanelFixture.h"

#include "app/drawer/DrawerBacking.h"
#include "app/drawer/DrawerGlassView.h"
#include "app/drawer/DrawerHostingContainer.h"
#include "app/drawer/DrawerSurfaceView.h"
#include "app/drawer/MenuBarDrawerPanel.h"
#include "localisation/Localization.h"

#include <optional>
#include <ostream>

namespace sorvan {
namespace {

// One stored setting and whether it should give the regular style. An empty stored leaves the key
// unset, which differs from storing a value that is not recognised.
struct GlassCase {
    const char* name;
    std::optional<QVariant> stored;
    bool regular;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in a failure, where
// it would otherwise dump the struct's bytes.
void PrintTo(const GlassCase& c, std::ostream* out)
{
    *out << c.name;
}

// The drawer fixture is already a test class, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class GlassAppearance : public DrawerPanelTest, public ::testing::WithParamInterface<GlassCase> {};

TEST_P(GlassAppearance, OnlyRegularDropsTheTintedBackings)
{
    const GlassCase& c = GetParam();
    // Stored before the controller is made, so this covers the value found at the start; a change
    // while the drawer is open has its own test.
    if (c.stored)
        defaults->set(DrawerSurfaceView::glassAppearanceKey, *c.stored);
    makeController();
    openWithPreview();
    const DrawerSurfaceView& surface = drawer().surface();
    const auto style = c.regular ? DrawerGlassView::Style::regular : DrawerGlassView::Style::clear;
    EXPECT_EQ(surface.usesBacking(), !c.regular);
    // isVisibleTo asks whether the backing would show if the surface did, so the answer does not
    // depend on the state of the window around it.
    EXPECT_EQ(surface.listBacking()->isVisibleTo(&surface), !c.regular);
    EXPECT_EQ(surface.previewBacking()->isVisibleTo(&surface), !c.regular);
    EXPECT_EQ(surface.listGlass()->style(), style);
    EXPECT_EQ(surface.previewGlass()->style(), style);
}

// The match is exact: "Regular" with a capital, a boolean and a missing key all fall back to the
// clear style with its backings.
INSTANTIATE_TEST_SUITE_P(Cases, GlassAppearance,
                         ::testing::Values(GlassCase{"Clear", QStringLiteral("clear"), false},
                                           GlassCase{"Absent", std::nullopt, false},
                                           GlassCase{"UnknownValue", QStringLiteral("Regular"), false},
                                           GlassCase{"NotAString", QVariant(true), false},
                                           GlassCase{"Regular", QStringLiteral("regular"), true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawerPanelTest, TheGlassFollowsUserDefaultsAndTheTintTheAppearanceWhileShown)
{
    makeController();
    openDrawer();
    const DrawerSurfaceView& surface = drawer().surface();
    EXPECT_EQ(surface.listBacking()->tint(), QColor::fromRgbF(1, 1, 1, 0.62f));

    drawer().panel().setPalette(views::ViewEnvironment::palette(views::Appearance::dark));
    // Checked without running the loop: the new tint must be there as soon as setPalette returns.
    // The change of defaults below is given a run of the loop first.
    EXPECT_EQ(surface.listBacking()->tint(), QColor::fromRgbF(0, 0, 0, 0.66f));
    EXPECT_EQ(surface.previewBacking()->tint(), QColor::fromRgbF(0, 0, 0, 0.66f));

    defaults->set(DrawerSurfaceView::glassAppearanceKey, QStringLiteral("regular"));
    loop.runUntilIdle();
    EXPECT_EQ(surface.listGlass()->style(), DrawerGlassView::Style::regular);
    EXPECT_FALSE(surface.listBacking()->isVisibleTo(&surface));
}

TEST_F(DrawerPanelTest, WithoutGlassTheContainersAreTheMaterialsAndNoBackingShows)
{
    defaults->set(DrawerSurfaceView::glassAppearanceKey, QStringLiteral("clear"));
    // False stands for a system without glass. The stored "clear" would show the backings where
    // there is glass, so their absence here comes from the system and not from the setting.
    makeController(false);
    openWithPreview();
    const DrawerSurfaceView& surface = drawer().surface();
    EXPECT_EQ(surface.listMaterial(), surface.listContent());
    EXPECT_EQ(surface.previewMaterial(), surface.previewContent());
    EXPECT_EQ(surface.listGlass(), nullptr);
    EXPECT_FALSE(surface.listBacking()->isVisibleTo(&surface));
    EXPECT_FALSE(surface.previewBacking()->isVisibleTo(&surface));
    EXPECT_TRUE(surface.previewMaterial()->isVisibleTo(&surface));
}

// Where the window system does not blend windows (X without a compositing manager) a
// translucent drawer would show black in its corners and beside the preview pane: its window
// is opaque instead and keeps on screen only the drawer and the pane, as they are drawn.
class DrawerCompositing : public DrawerPanelTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DrawerCompositing, TheWindowIsOpaqueAndCutToWhatItDrawsOnlyWhereWindowsAreNotBlended)
{
    const bool blends = GetParam();
    compositing = views::WindowCompositing::fixed(blends);
    makeController(false);
    openDrawer();
    const MenuBarDrawerPanel& panel = drawer().panel();
    const DrawerSurfaceView& surface = drawer().surface();
    EXPECT_EQ(panel.testAttribute(Qt::WA_TranslucentBackground), blends);
    const QRect list = surface.listMaterial()->geometry();
    if (blends) {
        // An empty mask means in Qt that the window has no mask at all, not that everything is cut
        // away. The checks below apply to the cut window alone, so the blended case ends here.
        EXPECT_TRUE(panel.mask().isEmpty());
        return;
    }
    EXPECT_TRUE(panel.mask().contains(list.center()));
    // The corner pixel of the list's rectangle lies outside its rounded outline, so a mask made
    // from the plain rectangle would fail here.
    EXPECT_FALSE(panel.mask().contains(list.topLeft())) << "a rounded corner";

    controller->showPreview(preview());
    loop.runUntilIdle();
    const QRect pane = surface.previewMaterial()->geometry();
    ASSERT_GT(panel.width(), list.width()) << "the window widened for the pane";
    EXPECT_TRUE(panel.mask().contains(pane.center()));
    // The geometry is read afresh, because list was copied before the window widened and the
    // drawer may since have moved within it.
    EXPECT_TRUE(panel.mask().contains(surface.listMaterial()->geometry().center()));
    // Under the pane, beside the drawer, nothing is drawn: the desktop shows there.
    EXPECT_FALSE(panel.mask().contains(QPoint(pane.center().x(), pane.bottom() + 40)));

    controller->hidePreview();
    loop.runUntilIdle();
    // One pixel of slack is allowed for the edge of the mask.
    EXPECT_LE(panel.mask().boundingRect().width(), surface.listMaterial()->width() + 1)
        << "the pane's place is given back";
}

INSTANTIATE_TEST_SUITE_P(DrawerPanelTest, DrawerCompositing, ::testing::Bool(), [](const auto& info) {
    return info.param ? std::string("Blended") : std::string("NotBlended");
});

// Sliding in over an opaque window, the drawer's picture leaves the drawer's ground where it has
// not come yet: clear there, the window would show black.
TEST_F(DrawerPanelTest, TheSlideOverAnOpaqueWindowLeavesTheDrawersGroundWhereItHasNotCome)
{
    compositing = views::WindowCompositing::fixed(false);
    makeController(false);
    controller->show(0, anchorFrame, visibleFrame);
    // Stops partway through the slide; running until idle would finish it and leave no uncovered
    // ground to look at.
    loop.runFor(std::chrono::milliseconds(120));
    ASSERT_GT(drawer().surface().slideOffset(), 20) << "fixture: the drawer slides in";
    const MenuBarDrawerPanel& panel = drawer().panel();
    // grab is not const, hence the cast. The pixel tested is two columns in from the left edge,
    // within the strip that an offset of more than 20 still leaves uncovered.
    const QImage drawn = const_cast<MenuBarDrawerPanel&>(panel).grab().toImage();
    EXPECT_EQ(drawn.pixelColor(2, drawn.height() / 2), panel.palette().color(QPalette::Window));
}

// The pane grows out from under the drawer's edge: where the two overlap, the drawer is drawn,
// and the window's shape keeps it (a shape that counted the overlap twice cut a hole there).
TEST_F(DrawerPanelTest, ThePaneGrowingFromUnderTheDrawerCutsNoHoleInTheOpaqueWindow)
{
    compositing = views::WindowCompositing::fixed(false);
    makeController(false);
    openDrawer();
    const MenuBarDrawerPanel& panel = drawer().panel();
    const DrawerSurfaceView& surface = drawer().surface();
    controller->showPreview(preview());
    int overlappingFrames = 0;
    for (int frame = 0; frame < 40; ++frame) {
        // Goes one frame at a time, since running until idle would show the end state and none of
        // the frames in which the two overlap.
        loop.runFor(MenuBarDrawerPanelController::frameInterval);
        const QRect overlap = surface.listMaterial()->geometry() & surface.previewMaterial()->geometry();
        if (overlap.isEmpty())
            continue;
        ++overlappingFrames;
        EXPECT_TRUE(panel.mask().contains(overlap.center())) << "frame " << frame;
        // Also probes one pixel inside the overlap's left edge, as a hole could miss the centre.
        EXPECT_TRUE(panel.mask().contains(QPoint(overlap.left() + 1, overlap.center().y()))) << "frame " << frame;
    }
    // Frames without overlap are skipped above, so without this count the test would pass even if
    // the two never met.
    EXPECT_GT(overlappingFrames, 0) << "the pane starts tucked under the drawer";
}

struct VersionCase {
    const char* name;
    const char* version;
    bool glass;
};

void PrintTo(const VersionCase& c, std::ostream* out)
{
    *out << c.name;
}

// A plain parameterised test is enough, as systemHasGlass is static and works from the version
// text alone.
class SystemGlass : public ::testing::TestWithParam<VersionCase> {};

TEST_P(SystemGlass, StartsWithVersion26)
{
    EXPECT_EQ(DrawerGlassView::systemHasGlass(QString::fromUtf8(GetParam().version)), GetParam().glass);
}

// The major number is compared as a whole: 14 is too low, while 27 without a minor part and 260
// both pass. Text with no number in it, or no text, counts as no glass.
INSTANTIATE_TEST_SUITE_P(Cases, SystemGlass,
                         ::testing::Values(VersionCase{"Fourteen", "Version 14.5 (Build 23F79)", false},
                                           VersionCase{"TwentySix", "Version 26.0 (Build 25A354)", true},
                                           VersionCase{"TwentySevenWithoutMinor", "Version 27", true},
                                           VersionCase{"TwoHundredSixty", "Version 260.1", true},
                                           VersionCase{"Unreadable", "Sonoma", false},
                                           VersionCase{"Empty", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawerPanelTest, FixedSizeContentStaysCentredAndClippedWhileTheContainerChanges)
{
    DrawerHostingContainer container(QSizeF(344, 300));
    container.resize(200, 178);
    container.show();
    const QPointer<QWidget> hosted = container.host(std::make_unique<QWidget>());
    // Half the difference on each side: (200 - 344) / 2 = -72 and (178 - 300) / 2 = -61. The
    // content keeps its 344 by 300 and the container cuts off what hangs over.
    EXPECT_EQ(hosted->geometry(), QRect(-72, -61, 344, 300));
    container.resize(344, 300);
    EXPECT_EQ(hosted->geometry(), QRect(0, 0, 344, 300));

    // Without a fixed size the content takes the container's whole area.
    DrawerHostingContainer filling(std::nullopt);
    filling.resize(520, 720);
    const QPointer<QWidget> list = filling.host(std::make_unique<QWidget>());
    EXPECT_EQ(list->geometry(), QRect(0, 0, 520, 720));
}

TEST_F(DrawerPanelTest, HostedContentIsToldOfALanguageChange)
{
    DrawerHostingContainer container(std::nullopt);
    auto content = std::make_unique<DrawerStandInContent>(QStringLiteral("Sorvan"), Qt::blue, 1);
    auto* inner = new DrawerStandInContent(QStringLiteral("inner"), Qt::red, 1);
    // The parent owns inner from here on, so the raw pointer stays good as long as the hosted
    // content lives.
    inner->setParent(content.get());
    const QPointer<QWidget> hosted = container.host(std::move(content));
    auto* outer = static_cast<DrawerStandInContent*>(hosted.data());

    Localization::shared().setResolved(AppLanguage::english);
    Localization::shared().setResolved(AppLanguage::simplifiedChinese);
    // One change for each of the two calls. The nested widget must reach the same count, so the
    // news is neither lost on the way down nor delivered twice.
    EXPECT_EQ(outer->languageChanges, 2);
    EXPECT_EQ(inner->languageChanges, 2);
}

} // namespace
} // namespace sorvan
