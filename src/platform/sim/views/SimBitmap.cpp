#include "platform/sim/views/SimBitmap.h"

#include <cstring>
#include <vector>

namespace sorvan::sim {

platform::ScreenCaptureImage bitmapOf(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width();
    const int height = image.height();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width), image.constScanLine(y),
                    static_cast<std::size_t>(width) * sizeof(std::uint32_t));
    return platform::ScreenCaptureImage(width, height, std::move(pixels));
}

} // namespace sorvan::sim
