/*
 * Draws a Scene's surface into an image and reads pixels back to check the body, holes, dividers,
 * status line and drop preview. A test sets the surface's public state, calls layer() for a fresh
 * picture and probes it with at(), or compares two pictures that differ in one setting. Points
 * count y upwards from the bottom of the 1000 × 600 surface, while QImage and QRect count
 * downwards from the top. The screenshot tests also lay the picture over painted windows, so that
 * what shows through a hole can be probed.
 */
#include "PixelProbe.h"
#include "SurfaceTestSupport.h"

#include "model/WorkspaceNode.h"
#include "session/pipeline/WorkspaceDragDiagnostics.h"
#include "session/views/WorkspaceLabel.h"
#include "session/views/WorkspaceSurfacePaintGeometry.h"
#include "views/Appearance.h"
#include "views/testing/PaintCounter.h"
#include "views/theme/SorvanAccent.h"

#include <QApplication>

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <ostream>

namespace sorvan::test {
namespace {

// Takes a point in the surface's own upward coordinates. For example, y = 580 is 20 rows below the
// top of the image, inside the title strip.
QColor at(const QImage& image, WorkspacePoint p)
{
    return image.pixelColor(SurfaceTest::qtPoint(p));
}

// `over` composed onto an opaque `under`.
QColor over(const QColor& top, const QColor& under)
{
    // The top colour counts by its alpha and the ground by the rest: at alpha 0.1 the result is
    // one tenth top and nine tenths ground. The result is opaque, which is right only for an
    // opaque ground.
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + under.redF() * (1 - a), top.greenF() * a + under.greenF() * (1 - a),
                            top.blueF() * a + under.blueF() * (1 - a));
}

// Allows a difference of 2 out of 255 in each channel, because blending in the painter and in
// over() may round differently.
bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2 && std::abs(a.alpha() - b.alpha()) <= 2;
}

class SurfaceDrawing : public SurfaceTest {
protected:
    // Each test starts from a surface already shown and refreshed in the light appearance. A test
    // that changes what refresh() updates must call it again.
    SurfaceDrawing()
    {
        show(*panel, views::Appearance::light);
        refresh();
    }
    // Read from the surface's palette on each call, so expected colours follow the appearance the
    // surface has now.
    views::Appearance appearance() const { return views::appearanceOf(surface->palette()); }
};

TEST_F(SurfaceDrawing, CornersAreTransparentAndTheBodyIsFilled)
{
    const QImage image = layer();
    for (const QPoint corner : {QPoint(0, 0), QPoint(2, 2), QPoint(999, 0), QPoint(0, 599), QPoint(997, 597)})
        EXPECT_EQ(image.pixelColor(corner).alpha(), 0) << corner.x() << "," << corner.y();
    EXPECT_EQ(at(image, {300, 580}), views::controlBackgroundColor(appearance()));
    EXPECT_EQ(at(image, {300, 300}).alpha(), 255) << "a pane without a window is not a hole";
}

TEST_F(SurfaceDrawing, DisplayIfNeededDrawsAtOnceOnlyWhatWasAskedFor)
{
    // Handles the paints still queued from showing the panel, which would otherwise be counted
    // below.
    QApplication::processEvents();
    views::PaintCounter paints(*surface);
    surface->displayIfNeeded();
    EXPECT_EQ(paints.paints(), 0) << "nothing was asked for";
    surface->setNeedsDisplay();
    surface->displayIfNeeded();
    EXPECT_EQ(paints.paints(), 1) << "drawn at once";
    surface->displayIfNeeded();
    // A repaint left in the queue by setNeedsDisplay would arrive here and raise the count to 2.
    QApplication::processEvents();
    EXPECT_EQ(paints.paints(), 1) << "drawn once";
}

// Points in `clear` must be fully transparent and those in `opaque` fully painted. An empty
// `clear` list stands for a frame that cuts no hole.
struct HoleCase {
    const char* name;
    WorkspaceRect nativeFrame;
    std::vector<WorkspacePoint> clear;
    std::vector<WorkspacePoint> opaque;
};

void PrintTo(const HoleCase& c, std::ostream* os)
{
    *os << c.name;
}

class SurfaceHole : public SurfaceDrawing, public ::testing::WithParamInterface<HoleCase> {};

// The left pane's window area is (10, 10, 484, 504).
TEST_P(SurfaceHole, IsCutOnePointInsideTheOverlap)
{
    const HoleCase& c = GetParam();
    surface->occupiedPaneIDs = {left};
    surface->nativeFrames[left] = c.nativeFrame;
    const QImage image = layer();
    for (const WorkspacePoint& p : c.clear)
        EXPECT_EQ(at(image, p).alpha(), 0) << p.x << "," << p.y;
    for (const WorkspacePoint& p : c.opaque)
        EXPECT_EQ(at(image, p).alpha(), 255) << p.x << "," << p.y;
}

// In Overlap the window spans x 100 to 300 and the hole 101 to 299, so 100.5 and 299.5 stay
// painted. CutToTheWindowArea is first cut to x 10 to 250 and y 10 to 514, then drawn in by one,
// so 11.5 is clear and y = 514.5 is not. A window two points wide or high has nothing left after
// losing one on each side, and one starting at x = 600 misses the area, which ends at 494.
INSTANTIATE_TEST_SUITE_P(
    Surface, SurfaceHole,
    ::testing::Values(
        HoleCase{"Overlap", {100, 100, 200, 150}, {{102.5, 175.5}, {200.5, 175.5}, {297.5, 175.5}},
                 {{100.5, 175.5}, {299.5, 175.5}, {200.5, 100.5}, {200.5, 249.5}, {50.5, 175.5}}},
        HoleCase{"CutToTheWindowArea", {-50, -50, 300, 800}, {{100.5, 300.5}, {11.5, 300.5}}, {{100.5, 514.5}, {5.5, 300.5}}},
        HoleCase{"TwoPointsWide", {100, 100, 2, 150}, {}, {{100.5, 175.5}, {101.5, 175.5}}},
        HoleCase{"TwoPointsHigh", {100, 100, 200, 2}, {}, {{200.5, 100.5}, {200.5, 101.5}}},
        HoleCase{"OutsideTheWindowArea", {600, 100, 200, 150}, {}, {{700.5, 175.5}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SurfaceDrawing, APictureWinsOverTheHole)
{
    QImage picture(40, 40, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(200, 30, 30));
    // The pane is set up just as for a hole, so without the picture the first probe would be
    // transparent. The second probe lies outside the window's frame, which ends at (300, 250), but
    // inside the pane's window area.
    surface->occupiedPaneIDs = {left};
    surface->nativeFrames[left] = {100, 100, 200, 150};
    surface->snapshotImages[left] = picture;
    const QImage image = layer();
    EXPECT_EQ(at(image, {200.5, 175.5}), QColor(200, 30, 30));
    EXPECT_EQ(at(image, {400.5, 400.5}), QColor(200, 30, 30)) << "the picture fills the whole window area";
}

struct DividerCase {
    const char* name;
    bool hovered;
    bool active;
    enum class Colour { resting, secondary, accent } colour;
};

void PrintTo(const DividerCase& c, std::ostream* os)
{
    *os << c.name;
}

class SurfaceDivider : public SurfaceDrawing, public ::testing::WithParamInterface<DividerCase> {};

TEST_P(SurfaceDivider, IsDrawnInTheColourOfItsState)
{
    // Both states may name the same divider, and then the active one decides the colour, as the
    // HoveredAndActive case shows.
    const DividerCase& c = GetParam();
    if (c.hovered)
        surface->hoveredDivider = split;
    if (c.active)
        surface->activeDivider = split;
    const QColor ground = views::controlBackgroundColor(appearance());
    // The pixel read back is already blended with the body, so the secondary colour is composed
    // onto it before comparing.
    const QColor expected = c.colour == DividerCase::Colour::accent      ? sorvanAccent(appearance())
                            : c.colour == DividerCase::Colour::secondary ? over(views::secondaryColor(appearance()), ground)
                                                                         : surface->dividerColor();
    // The line (499, 10, 2, 532), below its handle.
    const QColor line = at(layer(), {499.5, 150.5});
    EXPECT_TRUE(near(line, expected)) << line.name(QColor::HexArgb).toStdString() << " instead of "
                                      << expected.name(QColor::HexArgb).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Surface, SurfaceDivider,
                         ::testing::Values(DividerCase{"Resting", false, false, DividerCase::Colour::resting},
                                           DividerCase{"Hovered", true, false, DividerCase::Colour::secondary},
                                           DividerCase{"Active", false, true, DividerCase::Colour::accent},
                                           DividerCase{"HoveredAndActive", true, true, DividerCase::Colour::accent}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SurfaceDrawing, OutlineAndDividerColoursFollowTheAppearance)
{
    EXPECT_EQ(surface->outlineColor(), QColor::fromRgbF(0.83f, 0.83f, 0.83f));
    EXPECT_EQ(surface->dividerColor(), QColor::fromRgbF(0.71f, 0.75f, 0.79f));
    // Shows the same panel again in the other appearance. The colours must be worked out from the
    // current one, not kept from the first showing.
    show(*panel, views::Appearance::dark);
    EXPECT_EQ(surface->outlineColor(), QColor::fromRgbF(0.35f, 0.35f, 0.35f));
    EXPECT_EQ(surface->dividerColor(), QColor::fromRgbF(0.49f, 0.49f, 0.49f));
}

TEST_F(SurfaceDrawing, OnlyAShownStatusLineGetsABackdrop)
{
    // The title strip's grip, in the middle of the status line's place, shows whether its
    // backdrop is painted.
    surface->status()->setText(QStringLiteral("移动失败"));
    // The label has its text but is still hidden, so the grip must be visible. Once the label is
    // shown, the same pixel has the body colour because the backdrop covers the dot.
    EXPECT_NE(at(layer(), {495, 570}), views::controlBackgroundColor(appearance())) << "a dot of the grip";
    surface->status()->show();
    refresh();
    EXPECT_EQ(at(layer(), {495, 570}), views::controlBackgroundColor(appearance()));
}

// The status line sits in the title strip: below it, the panes (a window showing through a
// hole included) and the drop preview's "Esc" hint look the same with a status as without.
class StatusLine : public SurfaceDrawing, public ::testing::WithParamInterface<bool> {};

TEST_P(StatusLine, LeavesThePanesAndTheDropHintUncovered)
{
    surface->occupiedPaneIDs = {left};
    // Larger than the pane's window area on every side, so the hole takes up the whole area but
    // for its one-point rim, and anything the status line painted there would show.
    surface->nativeFrames[left] = {0, 0, 600, 600};
    if (GetParam())
        surface->preview = twoColumns();
    refresh();
    // In Qt's coordinates, with y from the top: everything under the 48 rows of the title strip.
    const QRect belowTheTitleStrip(0, 48, surface->width(), surface->height() - 48);
    // Taken before the status is set but after all the other state, so the status line is the only
    // difference between the two pictures.
    const QImage without = layer();

    surface->status()->setText(QStringLiteral("移动失败：窗口已关闭，请重新把它拖进来"));
    surface->status()->show();
    refresh();
    const QImage with = layer();

    EXPECT_TRUE(with.copy(belowTheTitleStrip) == without.copy(belowTheTitleStrip))
        << "the status line covers " << differingPixels(with, without, belowTheTitleStrip) << " pixels below the title strip";
    EXPECT_TRUE(QRect(0, 0, surface->width(), 48).contains(surface->status()->geometry()))
        << surface->status()->geometry().y() << " + " << surface->status()->geometry().height();
    // Without this check the comparison above would also pass if the status line were never drawn.
    EXPECT_TRUE(showsInk(with, surface->status()->geometry(), views::controlBackgroundColor(appearance())));
    EXPECT_FALSE(surface->status()->geometry().intersects(surface->titleLabel()->geometry()));
    EXPECT_FALSE(surface->status()->geometry().intersects(surface->addButton()->geometry()));
}

INSTANTIATE_TEST_SUITE_P(SurfaceDrawing, StatusLine, ::testing::Bool(),
                         [](const auto& info) { return info.param ? std::string("DropPreview") : std::string("Panes"); });

TEST_F(SurfaceDrawing, ADegeneratePreviewDrawsNoTileOnlyTheHint)
{
    WorkspaceLayout noRoot;
    noRoot.frame = {0, 0, 1000, 600};
    surface->preview = noRoot;
    // A layout without a root has no tiles, so this picture is the reference for the hint alone.
    const QImage hintOnly = layer();

    // Beside its panes a layout needs 20 points of width for the margins, and 68 of height for the
    // margins and the title strip. These sizes leave a width of 0, a width of -10 and a height of
    // 0.
    for (const WorkspaceSize size : {WorkspaceSize{20, 600}, WorkspaceSize{10, 600}, WorkspaceSize{1000, 68}}) {
        WorkspaceLayout degenerate = twoColumns();
        degenerate.frame.size = size;
        surface->preview = degenerate;
        EXPECT_EQ(layer(), hintOnly) << size.width << " × " << size.height;
    }
    surface->preview = twoColumns();
    // A preview of normal size must change the picture. Otherwise the equal pictures above would
    // prove nothing.
    EXPECT_NE(layer(), hintOnly);
}

TEST_F(SurfaceDrawing, ATraceGetsTheDrawTime)
{
    // Drawn before the trace is attached, so it isn't counted. Only the second drawing adds a
    // sample.
    layer();
    surface->dragDiagnostics = WorkspaceDragDiagnostics::create(0, clock, nullptr);
    layer();
    EXPECT_EQ(surface->dragDiagnostics->metrics().at(QStringLiteral("surface_draw_ms")).count, 1);
}

// Screenshots for review, in both appearances, each over a stand-in for the windows behind
// the panel, so that the holes show; each probed where it must show something.
class SurfaceScreenshot : public SurfaceTest, public ::testing::WithParamInterface<views::Appearance> {
protected:
    static QColor standInWindow() { return {70, 130, 200}; }

    QColor desk() const { return GetParam() == views::Appearance::light ? QColor(214, 222, 232) : QColor(40, 44, 52); }
    QColor body() const { return views::controlBackgroundColor(GetParam()); }

    QImage shoot(const QString& name, const std::vector<WorkspaceRect>& windowsBehind)
    {
        show(*panel, GetParam());
        refresh();
        QImage image(surface->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(desk());
        {
            // The painter lives in a block of its own so that it has finished with the image
            // before the image is saved and returned.
            QPainter painter(&image);
            for (const WorkspaceRect& window : windowsBehind) {
                const QRectF r = surface->qtRect(window);
                painter.fillRect(r, standInWindow());
                // A darker band along the top edge stands for the window's title bar, so a picture
                // shows which part of the window a hole uncovers.
                painter.fillRect(QRectF(r.left(), r.top(), r.width(), 22), QColor(50, 90, 150));
            }
            painter.drawImage(0, 0, layer());
        }
        saveScreenshot(image, name + (GetParam() == views::Appearance::light ? QStringLiteral("-light")
                                                                             : QStringLiteral("-dark")));
        return image;
    }

    static QImage icon(const QColor& colour)
    {
        QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents, so the area around the rounded square must be
        // cleared first.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(colour);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(2, 2, 28, 28), 7, 7);
        return image;
    }
};

TEST_P(SurfaceScreenshot, EmptyScene)
{
    // Without a root the Scene has no panes, and the surface draws its empty state.
    surface->geometry.root.reset();
    surface->setWorkspaceTitle(QStringLiteral("自定义桌面"));
    const QImage image = shoot(QStringLiteral("empty"), {});
    EXPECT_EQ(image.pixelColor(0, 0), desk()) << "a rounded corner";
    EXPECT_EQ(at(image, {300, 580}), body()) << "the title strip";
    // The heading stands on a line 5 pt below the middle of the content; the add button is lower.
    const WorkspaceRect content = surface->geometry.contentRect();
    const QRect heading = surface->qtRect({content.midX() - 80, content.midY() - 5, 160, 18}).toRect();
    EXPECT_TRUE(showsInk(image, heading, body())) << "the empty state's heading";
}

TEST_P(SurfaceScreenshot, ThreePanesWithAHoleDividersAndAnError)
{
    const QUuid inner = QUuid::createUuid();
    const QUuid bottom = QUuid::createUuid();
    surface->geometry.root = WorkspaceNode::split(
        split, WorkspaceAxis::columns, 0.5, WorkspaceNode::pane(left),
        WorkspaceNode::split(inner, WorkspaceAxis::rows, 0.5, WorkspaceNode::pane(right), WorkspaceNode::pane(bottom)));
    surface->setWorkspaceTitle(QStringLiteral("Writing"));
    surface->occupiedPaneIDs = {left};
    surface->panes[left] = {QStringLiteral("Mail · Inbox"), icon(QColor(40, 120, 220))};
    surface->panes[right] = {QStringLiteral("Notes"), icon(QColor(240, 190, 40))};
    surface->selected = right;
    // The window stands 10 pt right of the pane's left edge and 10 pt below its header.
    const WorkspaceRect window{20, 0, 484, 496};
    surface->nativeFrames[left] = window;
    // The two states go to different dividers, so that one picture shows both colours.
    surface->hoveredDivider = split;
    surface->activeDivider = inner;
    QLabel& status = *surface->status();
    // palette() gives read-only access, so a copy is changed and set back. The label's other
    // colours stay as they were.
    QPalette palette = status.palette();
    palette.setColor(QPalette::WindowText, views::systemColor(views::SystemColor::red, GetParam()));
    status.setPalette(palette);
    status.setText(QStringLiteral("移动失败：窗口已关闭"));
    status.show();
    const QImage image = shoot(QStringLiteral("three-panes"), {window});
    // The middle of the window: 20 + 484 / 2 = 262 and 496 / 2 = 248, well below its title band.
    EXPECT_EQ(at(image, {262, 248}), standInWindow()) << "the window shows through its pane";
    EXPECT_TRUE(showsInk(image, status.geometry(), body())) << "the error line";
}

TEST_P(SurfaceScreenshot, DropPreviewAtHalfScale)
{
    WorkspaceLayout preview;
    // Less 20 of width and 68 of height, this leaves 1960 × 1064 for the panes. The surface itself
    // has 980 × 532, so the scale is exactly one half both ways.
    preview.frame = {0, 0, 1980, 1132};
    const QUuid added = QUuid::createUuid();
    preview.root = WorkspaceNode::split(QUuid::createUuid(), WorkspaceAxis::columns, 0.5, WorkspaceNode::pane(left),
                                        WorkspaceNode::split(QUuid::createUuid(), WorkspaceAxis::rows, 0.5,
                                                             WorkspaceNode::pane(added), WorkspaceNode::pane(right)));
    surface->preview = preview;
    surface->previewPane = added;
    surface->panes[left] = {QStringLiteral("Mail"), icon(QColor(40, 120, 220))};
    surface->panes[right] = {QStringLiteral("Notes"), icon(QColor(240, 190, 40))};
    const QImage image = shoot(QStringLiteral("drop-preview"), {});
    const auto placement = WorkspaceSurfacePaintGeometry::PreviewPlacement::make(surface->geometry, preview);
    // The placement may be empty, and the next line dereferences it, so the test must stop here if
    // it is.
    ASSERT_TRUE(placement);
    // Maps the new pane's frame from the preview's own size to its place on the surface, so the
    // probe follows the scale and offset in use.
    const WorkspaceRect target = placement->place(preview.tile(added)->frame);
    QColor tint = sorvanAccent(GetParam());
    tint.setAlphaF(0.1f);
    // Near its corner, clear of the name and the icon in the middle.
    EXPECT_TRUE(near(at(image, {target.minX() + 12, target.minY() + 12}), over(tint, body())))
        << "the new pane in the accent";
}

// The empty Scene's "Add App" reads in either appearance: its white text stands out at
// least 4.5 : 1 from the ground it is drawn on.
TEST_P(SurfaceScreenshot, TheEmptyScenesAddAppReads)
{
    show(*panel, GetParam());
    refresh();
    QPushButton& button = *surface->emptyButton();
    button.setEnabled(true);
    button.show();
    // At its preferred size the button has room for its whole text, so both the text and the
    // ground are in the picture.
    button.resize(button.sizeHint());
    const QImage drawn = button.grab().toImage();
    std::map<QRgb, int> counts;
    QColor lightest(Qt::black);
    // Leaves out a rim of two pixels, where the button's edge and rounded corners could be
    // mistaken for text or ground.
    for (int y = 2; y < drawn.height() - 2; ++y) {
        for (int x = 2; x < drawn.width() - 2; ++x) {
            const QColor seen = drawn.pixelColor(x, y);
            ++counts[seen.rgb()];
            if (seen.lightnessF() > lightest.lightnessF())
                lightest = seen;
        }
    }
    // A button no more than four pixels wide or high gives no counts, and max_element would then
    // return an end iterator that must not be dereferenced.
    ASSERT_FALSE(counts.empty());
    // The colour seen most often is taken as the ground, since the letters cover fewer pixels. The
    // lightest one is the text, because the smoothed edges of white letters are mixed with the
    // darker ground.
    const QColor ground = QColor::fromRgb(
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first);
    EXPECT_GE(views::contrastRatio(lightest, ground), 4.5)
        << lightest.name().toStdString() << " on " << ground.name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Surface, SurfaceScreenshot,
                         ::testing::Values(views::Appearance::light, views::Appearance::dark),
                         [](const auto& info) {
                             // Googletest puts this into the test's name, which may hold only
                             // letters, digits and underscores.
                             return std::string(info.param == views::Appearance::light ? "Light" : "Dark");
                         });

} // namespace
} // namespace sorvan::test
