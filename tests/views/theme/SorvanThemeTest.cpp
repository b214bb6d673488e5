/*
 * Pins down the theme's accent colours and fonts, the card surface's fill and border, and the text
 * button's colours, keys and size. Colour values are mostly checked on plain objects, while layout
 * and drawing are checked by showing a widget and reading pixels from its screenshot. The card
 * surface is a value built from a hover fraction, an appearance and a contrast; its colours are
 * tested first at both ends of the fraction, then between and beyond them. The colour helpers at
 * the top are shared by the accent and card tests.
 */
#include "views/testing/ViewTest.h"
#include "views/theme/SorvanAccent.h"
#include "views/theme/SorvanCardSurface.h"
#include "views/theme/SorvanTextActionButton.h"

#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPainter>

#include <limits>
#include <ostream>

namespace sorvan::views {
namespace {

// Colours compare by their 8-bit channels, as they are drawn.
QString argb(const QColor& color)
{
    // HexArgb puts the alpha first, so two colours that differ only in opacity compare unequal.
    // For example, 0.03, 0.39, 0.45 at full opacity becomes #ff086373.
    return color.name(QColor::HexArgb);
}

QColor rgb(double red, double green, double blue, double opacity = 1)
{
    return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue),
                            static_cast<float>(opacity));
}

class SorvanAccentColours : public ViewTest {};

TEST_F(SorvanAccentColours, OnlyTheAccentFollowsTheAppearance)
{
    EXPECT_EQ(argb(sorvanAccent(Appearance::light)), argb(rgb(0.03, 0.39, 0.45)));
    EXPECT_EQ(argb(sorvanAccent(Appearance::dark)), argb(rgb(0.44, 0.86, 0.80)));
    EXPECT_EQ(argb(sorvanAccentFixed()), argb(rgb(0.03, 0.39, 0.45)));
    EXPECT_EQ(argb(sorvanAccentDeep()), argb(rgb(0.035, 0.22, 0.28)));
}

TEST_F(SorvanAccentColours, TintingAPaletteUsesTheAccentOfItsOwnAppearance)
{
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        // The tinting function gets no appearance argument, so it has to work out from the palette
        // itself which accent to use.
        const QPalette tinted = tintedWithSorvanAccent(ViewEnvironment::palette(appearance));
        EXPECT_EQ(argb(tinted.color(QPalette::Active, QPalette::Highlight)), argb(sorvanAccent(appearance)));
        EXPECT_EQ(appearanceOf(tinted), appearance) << "tinting keeps the appearance";
    }
}

TEST_F(SorvanAccentColours, TheLabelAndCaptionFontsAreMediumAt13And11Points)
{
    // pixelSize() returns -1 for a font sized in points, so these checks also require the size to
    // be set in pixels.
    EXPECT_EQ(sorvanLabelFont().pixelSize(), 13);
    EXPECT_EQ(sorvanCaptionFont().pixelSize(), 11);
    EXPECT_EQ(sorvanLabelFont().weight(), QFont::Medium);
    EXPECT_EQ(sorvanCaptionFont().weight(), QFont::Medium);
}

// One row of the card table: the state to build the surface from, then the fill, border and width
// it must yield. The colours include their opacity.
struct CardCase {
    const char* name;
    bool hovered;
    Appearance appearance;
    Contrast contrast;
    QColor fill;
    QColor border;
    qreal width;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in CardCase's namespace.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const CardCase& c, std::ostream* out)
{
    *out << c.name;
}

// Written out as numbers instead of calling sorvanAccent(), so the card table states its expected
// colours independently of that function.
const QColor lightAccent = rgb(0.03, 0.39, 0.45);
const QColor darkAccent = rgb(0.44, 0.86, 0.80);

// Takes the colour by value, so the shared accent constants keep their full opacity. Qt::black and
// Qt::white convert to QColor on the way in.
QColor faded(QColor color, double opacity)
{
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

// WithParamInterface adds GetParam() to the ordinary view fixture, so each table row runs as a
// test of its own.
class SorvanCardSurfaceTable : public ViewTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(SorvanCardSurfaceTable, FillsAndBordersByHoverAppearanceAndContrast)
{
    const CardCase& c = GetParam();
    // The surface takes a hover fraction, not a flag; the table covers just its two ends, 0 and 1.
    const SorvanCardSurface surface{c.hovered ? 1.0 : 0.0, c.appearance, c.contrast};
    EXPECT_EQ(argb(surface.fill()), argb(c.fill));
    EXPECT_EQ(argb(surface.borderColor()), argb(c.border));
    EXPECT_EQ(surface.borderWidth(), c.width);
}

// Raised contrast widens the border from 1 to 1.5 and lifts its resting opacity from 0.1 to 0.3,
// but leaves the fill and the hovered accent border as they were. The lambda turns a row's name
// into the test's name, so names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SorvanCardSurfaceTable,
    ::testing::Values(
        CardCase{"LightResting", false, Appearance::light, Contrast::standard, faded(Qt::black, 0.04),
                 faded(Qt::black, 0.1), 1},
        CardCase{"DarkResting", false, Appearance::dark, Contrast::standard, faded(Qt::white, 0.08),
                 faded(Qt::white, 0.1), 1},
        CardCase{"LightHovered", true, Appearance::light, Contrast::standard, faded(lightAccent, 0.07),
                 faded(lightAccent, 0.65), 1},
        CardCase{"DarkHovered", true, Appearance::dark, Contrast::standard, faded(darkAccent, 0.12),
                 faded(darkAccent, 0.65), 1},
        CardCase{"IncreasedContrastResting", false, Appearance::light, Contrast::increased, faded(Qt::black, 0.04),
                 faded(Qt::black, 0.3), 1.5},
        CardCase{"IncreasedContrastHoveredKeepsItsAccentBorder", true, Appearance::dark, Contrast::increased,
                 faded(darkAccent, 0.12), faded(darkAccent, 0.65), 1.5}),
    [](const ::testing::TestParamInfo<CardCase>& info) { return std::string(info.param.name); });

TEST(SorvanCardSurfaceBlend, MovesEveryChannelPartWayWhileTheHighlightEases)
{
    const SorvanCardSurface resting{0, Appearance::light, Contrast::increased};
    const SorvanCardSurface hovered{1, Appearance::light, Contrast::increased};
    const SorvanCardSurface quarter{0.25, Appearance::light, Contrast::increased};
    const auto expectQuarterWay = [](const QColor& from, const QColor& to, const QColor& actual) {
        EXPECT_NEAR(actual.redF(), from.redF() + (to.redF() - from.redF()) * 0.25, 1e-3);
        EXPECT_NEAR(actual.greenF(), from.greenF() + (to.greenF() - from.greenF()) * 0.25, 1e-3);
        EXPECT_NEAR(actual.blueF(), from.blueF() + (to.blueF() - from.blueF()) * 0.25, 1e-3);
        EXPECT_NEAR(actual.alphaF(), from.alphaF() + (to.alphaF() - from.alphaF()) * 0.25, 1e-3);
    };
    expectQuarterWay(resting.fill(), hovered.fill(), quarter.fill());
    expectQuarterWay(resting.borderColor(), hovered.borderColor(), quarter.borderColor());
    // The width depends on contrast and not on hover, so it doesn't change part way through.
    EXPECT_EQ(quarter.borderWidth(), 1.5);
    // Out of range or not a number: the nearest end, resting for NaN.
    for (const qreal beyond : {-1.0, std::numeric_limits<qreal>::quiet_NaN()})
        EXPECT_EQ(argb(SorvanCardSurface{beyond, Appearance::light, Contrast::increased}.fill()), argb(resting.fill()));
    EXPECT_EQ(argb(SorvanCardSurface{7, Appearance::light, Contrast::increased}.borderColor()),
              argb(hovered.borderColor()));
}

// A card as the drawer will draw one: the fill behind its content, the border over it.
class CardSample : public QWidget {
public:
    // The fixed size makes the pixel positions in the tests predictable: inset by 8 on each side,
    // the card is 204 by 56 with its top left corner at (8, 8).
    explicit CardSample(SorvanCardSurface surface) : surface_(surface) { setFixedSize(220, 72); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRectF bounds = QRectF(rect()).adjusted(8, 8, -8, -8);
        surface_.paintFill(painter, bounds);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(sorvanLabelFont());
        // Only the left edge is moved in, so the text starts 14 inside the card and is centred
        // over its full height.
        painter.drawText(bounds.adjusted(14, 0, 0, 0), Qt::AlignVCenter, QStringLiteral("访达 · 下载"));
        surface_.paintBorder(painter, bounds);
    }

private:
    SorvanCardSurface surface_;
};

class SorvanCardSurfacePaint : public ViewTest {};

TEST_F(SorvanCardSurfacePaint, TheBorderStaysInsideTheCard)
{
    // The false converts to a hover fraction of 0, the resting state. Raised contrast is used
    // because its 1.5 border is the wider one: centred on the card's edge, it would spill 0.75
    // into the row above.
    CardSample card({false, Appearance::light, Contrast::increased});
    show(card, Appearance::light);
    const QImage image = screenshot(card, QStringLiteral("light-increased-contrast"));
    ASSERT_FALSE(image.isNull());
    // Outside the card's 8-point margin nothing is drawn: the window ground shows.
    const QColor ground = ViewEnvironment::palette(Appearance::light).color(QPalette::Window);
    // x = 110 is the middle of the 220 wide widget, well away from the corners. Row 7 is the last
    // above the card and row 8 its first.
    EXPECT_EQ(image.pixelColor(110, 7), ground);
    EXPECT_NE(image.pixelColor(110, 8), ground) << "the border's first line lies on the card's edge";

    // These four combinations are drawn for their pictures alone, with no pixel checked. The name
    // is built from both states, such as dark-hovered, so that the pictures stay distinct.
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        for (const bool hovered : {false, true}) {
            CardSample sample({hovered ? 1.0 : 0.0, appearance, Contrast::standard});
            show(sample, appearance);
            screenshot(sample, QStringLiteral("%1-%2")
                                   .arg(appearance == Appearance::dark ? "dark" : "light",
                                        hovered ? "hovered" : "resting"));
        }
    }
}

class SorvanTextAction : public ViewTest {};

TEST_F(SorvanTextAction, ColoursItsLabelByEnabledStateAndDimsWhilePressed)
{
    EXPECT_EQ(SorvanTextActionButton::foreground(true, Appearance::dark), sorvanAccent(Appearance::dark));
    EXPECT_EQ(SorvanTextActionButton::foreground(true, Appearance::light), sorvanAccent(Appearance::light));
    EXPECT_EQ(SorvanTextActionButton::foreground(false, Appearance::dark), secondaryColor(Appearance::dark));
    EXPECT_EQ(SorvanTextActionButton::opacity(true), 0.65);
    EXPECT_EQ(SorvanTextActionButton::opacity(false), 1);
}

// With the keys on it, Return acts on it as Space does, once a press, and not while disabled.
TEST_F(SorvanTextAction, ReturnActsOnItAsSpaceDoes)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SorvanTextActionButton button;
        int clicks = 0;
        QObject::connect(&button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
        // QAbstractButton clicks on the release of Space, but no release is sent here, so the
        // click has to come from the press itself.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // sendEvent delivers directly and returns when handling is done, so the count can be read
        // at once, with no event loop and no need to show or focus the button.
        QApplication::sendEvent(&button, &press);
        EXPECT_EQ(clicks, 1) << key;
        button.setEnabled(false);
        QApplication::sendEvent(&button, &press);
        EXPECT_EQ(clicks, 1) << "a disabled button acted on " << key;
    }
}

TEST_F(SorvanTextAction, TakesNoMoreRoomThanItsLabelAndDrawsIt)
{
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        for (const bool enabled : {true, false}) {
            SorvanTextActionButton button;
            // The same font is used for the height limit below, so the two measure alike.
            button.setFont(sorvanLabelFont());
            button.setSymbol(QStringLiteral("exclamationmark.circle"));
            button.setText(QStringLiteral("去授权"));
            button.setEnabled(enabled);
            show(button, appearance);
            const QImage image =
                screenshot(button, QStringLiteral("%1-%2").arg(appearance == Appearance::dark ? "dark" : "light",
                                                              enabled ? "enabled" : "disabled"));
            ASSERT_FALSE(image.isNull());
            // The symbol has to fit within the text's line height too; one extra pixel is allowed.
            EXPECT_LE(button.height(), QFontMetrics(sorvanLabelFont()).height() + 1) << "no padding";
            // The search below looks for the accent, which a disabled label doesn't use, so
            // disabled buttons stop after the size check.
            if (!enabled) {
                continue;
            }
            // Somewhere the label is drawn in the accent.
            const QColor expected = SorvanTextActionButton::foreground(true, appearance);
            bool found = false;
            for (int y = 0; y < image.height() && !found; ++y) {
                for (int x = 0; x < image.width() && !found; ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    // Smoothed glyph edges blend with the background, so one pixel close in hue
                    // and saturation is enough, whatever its brightness. Greys can't match: Qt
                    // gives them a hue of -1, while the light accent's is about 188.
                    found = std::abs(pixel.hue() - expected.hue()) < 6
                            && std::abs(pixel.saturation() - expected.saturation()) < 30;
                }
            }
            EXPECT_TRUE(found) << "the label shows in the accent";
        }
    }
}

} // namespace
} // namespace sorvan::views
