#include "platform/views/BitmapImage.h"

#include <gtest/gtest.h>

#include <QColor>

#include <array>
#include <cstdint>
#include <vector>

namespace sorvan::platform {
namespace {

TEST(BitmapImage, AnImageReadsTheBitmapsPixelsInPlaceAndKeepsThem)
{
    QImage picture;
    const std::uint32_t* pixels = nullptr;
    {
        const ScreenCaptureImage bitmap(2, 1, {0xFF112233, 0x80402010});
        pixels = bitmap.pixels().data();
        picture = imageOf(bitmap);
    }
    EXPECT_EQ(picture.constBits(), reinterpret_cast<const uchar*>(pixels)) << "no copy";
    EXPECT_EQ(picture.pixel(0, 0), 0xFF112233U) << "the pixels outlive the bitmap";

    QImage drawnOn = picture;
    drawnOn.setPixel(0, 0, 0xFF000000);
    EXPECT_EQ(picture.pixel(0, 0), 0xFF112233U) << "a painted copy has pixels of its own";
}

// Rows top first, each pixel 0xAARRGGBB: an image that got the row length or the channel
// order wrong puts other colours at these places.
TEST(BitmapImage, EveryPixelKeepsItsPlaceAndColour)
{
    const ScreenCaptureImage bitmap(3, 2, {0xFF110000, 0xFF002200, 0xFF000033,   // top row
                                           0xFF445566, 0x80402010, 0x00000000}); // bottom row
    const QImage image = imageOf(bitmap);
    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image.pixel(x, y), bitmap.pixel(x, y)) << "at " << x << ", " << y;
    }
    const QColor red = image.pixelColor(0, 0);
    EXPECT_EQ((std::array{red.red(), red.green(), red.blue()}), (std::array{0x11, 0, 0}));
    const QColor blue = image.pixelColor(2, 0);
    EXPECT_EQ((std::array{blue.red(), blue.green(), blue.blue()}), (std::array{0, 0, 0x33}));
}

TEST(BitmapImage, ABitmapOfAnImageHasItsRowsPackedAndPremultiplied)
{
    // Two rows of two pixels, each row padded to four pixels as an image's stride may be.
    std::vector<std::uint32_t> padded{0xFF010203, 0xFF040506, 0xDEADBEEF, 0xDEADBEEF,
                                      0xFF0A0B0C, 0xFF0D0E0F, 0xDEADBEEF, 0xDEADBEEF};
    const QImage strided(reinterpret_cast<const uchar*>(padded.data()), 2, 2, 16, QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(bitmapOf(strided).pixels(), (std::vector<std::uint32_t>{0xFF010203, 0xFF040506, 0xFF0A0B0C, 0xFF0D0E0F}));

    // A straight-alpha image is premultiplied: half-transparent full red is half red.
    QImage straight(1, 1, QImage::Format_ARGB32);
    straight.setPixel(0, 0, 0x80FF0000);
    EXPECT_EQ(bitmapOf(straight).pixel(0, 0), 0x80800000U);
}

TEST(BitmapImage, ABitmapComesBackFromItsImageAndNothingStaysNothing)
{
    const ScreenCaptureImage bitmap(2, 2, {0xFF102030, 0x80402010, 0x00000000, 0xFFFFFFFF});
    EXPECT_EQ(bitmapOf(imageOf(bitmap)).pixels(), bitmap.pixels());
    EXPECT_TRUE(imageOf(ScreenCaptureImage()).isNull());
    EXPECT_TRUE(bitmapOf(QImage()).isNull());
}

} // namespace
} // namespace sorvan::platform
