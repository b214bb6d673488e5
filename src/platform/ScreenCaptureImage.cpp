/*
 * Checks once, in the constructor, that the pixel count matches the stated size, then keeps the
 * pixels in a constant vector that copies of the image share. Indexing relies on that check and
 * tests only the coordinates.
 */
#include "platform/ScreenCaptureImage.h"

#include <cstddef>
#include <stdexcept>
#include <string>

namespace sorvan::platform {

ScreenCaptureImage::ScreenCaptureImage(int width, int height, std::vector<std::uint32_t> pixels)
{
    if (width < 0 || height < 0)
        throw std::invalid_argument("a captured image cannot have a negative size");
    // Both factors are below 2^31, so the product fits a 64-bit size.
    const std::size_t expected = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (pixels.size() != expected)
        throw std::invalid_argument("a captured image of " + std::to_string(width) + "x" + std::to_string(height)
                                    + " needs " + std::to_string(expected) + " pixels, not "
                                    + std::to_string(pixels.size()));
    width_ = width;
    height_ = height;
    pixels_ = std::make_shared<const std::vector<std::uint32_t>>(std::move(pixels));
}

std::uint32_t ScreenCaptureImage::pixel(int x, int y) const
{
    // A default-made image has no vector, but its 0x0 size fails this test for every coordinate
    // before the pointer is used.
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside the "
                                + std::to_string(width_) + "x" + std::to_string(height_) + " image");
    // In an image 4 wide, pixel (1, 2) is element 2 * 4 + 1 = 9.
    return (*pixels_)[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

const std::vector<std::uint32_t>& ScreenCaptureImage::pixels() const
{
    // Static, so the returned reference stays valid after the call.
    static const std::vector<std::uint32_t> none;
    return pixels_ ? *pixels_ : none;
}

} // namespace sorvan::platform
