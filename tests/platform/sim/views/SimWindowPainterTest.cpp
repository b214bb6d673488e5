/*
 * Paints a captured window into a small preview and checks single pixels of the result: the
 * surround, the body and the title bar. The same frame is painted opaque and not opaque, which
 * changes only what is expected outside the window. The opaque run also saves the picture for
 * people to look at.
 */
#include "platform/sim/views/SimWindowPainter.h"
#include "views/testing/ViewTest.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cstddef>

namespace sorvan::sim {
namespace {

constexpr std::uint32_t opaqueBlack = 0xFF000000u;

// A window of 800 × 400 points in a 480 × 300 preview: 480 × 240 pixels, 30 pixels of
// letterbox above and below; its title bar is 240 × 28 / 600 = 11.2 pixels high.
SimCaptureFrame previewFrame(bool opaque)
{
    return SimCaptureFrame{480, 300, {0, 30, 480, 240}, QStringLiteral("季度报告 Quarterly report"), 0x3366CC, opaque};
}

QImage qImageOf(const platform::ScreenCaptureImage& image)
{
    // The painter's pixels are copied as they are, alpha in the top byte, into a format that
    // QImage can save.
    QImage copy(image.width(), image.height(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            copy.setPixel(x, y, image.pixel(x, y));
    }
    return copy;
}

class SimWindowPainterTest : public views::ViewTest {};

TEST_F(SimWindowPainterTest, DrawsTheWindowInItsColourUnderATitledBar)
{
    const platform::ScreenCaptureImage image = SimWindowPainter().paint(previewFrame(true));
    ASSERT_EQ(image.width(), 480);
    ASSERT_EQ(image.height(), 300);
    const QString directory = views::ViewEnvironment::screenshotDirectory() + QStringLiteral("/SimWindowPainter");
    QDir().mkpath(directory);
    qImageOf(image).save(directory + QStringLiteral("/preview.png"));

    EXPECT_EQ(image.pixel(240, 10), opaqueBlack) << "letterbox above";
    EXPECT_EQ(image.pixel(240, 290), opaqueBlack) << "letterbox below";
    EXPECT_EQ(image.pixel(240, 200), 0xFF3366CCu) << "body";
    // Taken near the right end, clear of the left half where the title is counted, as the bar's
    // plain colour.
    const std::uint32_t bar = image.pixel(470, 35);
    EXPECT_NE(bar, 0xFF3366CCu);
    EXPECT_LT(bar & 0xFF, 0xCCu) << "the bar is darker than the body";
    std::size_t titlePixels = 0;
    // The bar runs from y 30 to about 41.2, so rows 30 to 40 lie wholly inside it and no body
    // pixel is counted as title.
    for (int y = 30; y < 41; ++y) {
        for (int x = 0; x < 240; ++x)
            titlePixels += image.pixel(x, y) != bar ? 1 : 0;
    }
    EXPECT_GT(titlePixels, 50u) << "the title is written into the bar";
}

TEST_F(SimWindowPainterTest, LeavesWhatTheWindowDoesNotCoverTransparentUnlessOpaque)
{
    const platform::ScreenCaptureImage image = SimWindowPainter().paint(previewFrame(false));
    // Zero means the alpha is zero too, unlike the opaque black of the other case.
    EXPECT_EQ(image.pixel(240, 10), 0u);
    EXPECT_EQ(image.pixel(240, 200), 0xFF3366CCu);
}

} // namespace
} // namespace sorvan::sim
