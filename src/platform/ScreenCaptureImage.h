#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace sorvan::platform {

// The bitmap the screen-capture service delivers: immutable and shared by reference, so
// copies are cheap and may cross threads. Each pixel is one 32-bit premultiplied ARGB value
// (0xAARRGGBB), rows packed top to bottom. It needs nothing beyond the standard library, so
// every layer can hold one; views show it by wrapping the pixels in an image of their own.
class ScreenCaptureImage {
public:
    // No pixels: the task machinery needs a default; the service never delivers one.
    ScreenCaptureImage() = default;
    // Throws std::invalid_argument for a negative size or a pixel count other than
    // width × height.
    ScreenCaptureImage(int width, int height, std::vector<std::uint32_t> pixels);

    int width() const { return width_; }
    int height() const { return height_; }
    bool isNull() const { return width_ == 0 || height_ == 0; }
    // Throws std::out_of_range outside the image.
    std::uint32_t pixel(int x, int y) const;
    // The rows, top first; empty for a null image.
    const std::vector<std::uint32_t>& pixels() const;

private:
    int width_ = 0;
    int height_ = 0;
    std::shared_ptr<const std::vector<std::uint32_t>> pixels_;
};

} // namespace sorvan::platform
