/*
 * Checks drawn symbols by their pixels, along with the palettes and label sizes that go with them.
 * coverage() reduces an image to how much of it is drawn and whether the solid part has the
 * expected colour, and the icon test sets bounds on both. The other tests cover names and sizes
 * that must give no image, reading the appearance back from a palette, and a label's size hint.
 */
#include "views/SymbolImage.h"
#include "views/SymbolLabel.h"
#include "views/SystemFont.h"
#include "views/testing/ViewTest.h"

#include <cstdlib>
#include <limits>

namespace sorvan::views {
namespace {

class SymbolImages : public ViewTest {};

// The share of the image's pixels that show something, and whether those drawn fully are in the colour.
struct Coverage {
    double share = 0;
    bool onlyColor = true;
};

Coverage coverage(const QImage& image, const QColor& color)
{
    Coverage result;
    int shown = 0;
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            const QColor pixel = pixels.pixelColor(x, y);
            if (pixel.alpha() > 0) {
                ++shown;
            }
            // Faint edge pixels lose precision to premultiplication; opaque ones must be the colour.
            if (pixel.alpha() >= 200) {
                // Once false this stays false. It also stays true if no pixel reaches alpha 200,
                // so it says nothing about a blank image; the share has to rule that out.
                result.onlyColor = result.onlyColor && std::abs(pixel.red() - color.red()) <= 3
                                   && std::abs(pixel.green() - color.green()) <= 3
                                   && std::abs(pixel.blue() - color.blue()) <= 3;
            }
        }
    }
    // The cast avoids integer division. An empty image would give 0/0, so the caller first asserts
    // that the pixmap is not null.
    result.share = double(shown) / (pixels.width() * pixels.height());
    return result;
}

TEST_F(SymbolImages, DrawABundledIconInTheColourAskedFor)
{
    const QColor orange = systemColor(SystemColor::orange, Appearance::dark);
    const QPixmap image = SymbolImage::pixmap(QStringLiteral("display"), 16, orange, 2);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(image.devicePixelRatio(), 2);
    const Coverage drawn = coverage(image.toImage(), orange);
    // Of 32 x 32 = 1024 pixels, 103 to 921 must show something: a blank image and a filled square
    // both fail.
    EXPECT_GT(drawn.share, 0.1);
    EXPECT_LT(drawn.share, 0.9);
    EXPECT_TRUE(drawn.onlyColor);
}

TEST_F(SymbolImages, GiveNothingForANameWithoutAnIconOrOutsideTheIconFolder)
{
    for (const char* name : {"no.such.symbol", "", "../icons/display", ".hidden"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(SymbolImage::path(QString::fromUtf8(name)).isEmpty());
        EXPECT_TRUE(SymbolImage::pixmap(QString::fromUtf8(name), 16, Qt::black, 1).isNull());
    }
    // NaN compares false with every number, so a plain "size <= 0" test would let it through.
    EXPECT_TRUE(SymbolImage::pixmap(QStringLiteral("display"), std::numeric_limits<double>::quiet_NaN(), Qt::black, 1)
                    .isNull());
}

TEST_F(SymbolImages, AppearanceIsReadFromThePalette)
{
    EXPECT_EQ(appearanceOf(ViewEnvironment::palette(Appearance::light)), Appearance::light);
    EXPECT_EQ(appearanceOf(ViewEnvironment::palette(Appearance::dark)), Appearance::dark);
}

TEST_F(SymbolImages, ASymbolLabelSizesItselfToItsSymbolAndText)
{
    SymbolLabel label;
    label.setFont(systemFont(11));
    label.setSymbol(QStringLiteral("display"));
    label.setText(QStringLiteral("屏幕"));
    const QSize bare = label.sizeHint();
    label.setPadding(QMarginsF(6, 4, 6, 4));
    EXPECT_EQ(label.sizeHint(), bare + QSize(12, 8));
    label.setText(QStringLiteral("屏幕 2 · 外接显示器"));
    // The 12 is the padding's 6 + 6, so the growth must come from the longer text.
    EXPECT_GT(label.sizeHint().width(), bare.width() + 12);
    show(label, Appearance::light);
    screenshot(label, QStringLiteral("symbol-label"));
}

} // namespace
} // namespace sorvan::views
