/*
 * Converts between QImage and the platform's bitmap, both as 32-bit premultiplied ARGB, copying
 * the pixels in either direction so that neither side depends on the other's memory.
 */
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
    // Copied row by row, since the vector is tightly packed while QImage addresses its pixels by
    // scan line.
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width), image.constScanLine(y),
                    static_cast<std::size_t>(width) * sizeof(std::uint32_t));
    return platform::ScreenCaptureImage(width, height, std::move(pixels));
}

QImage imageOf(const platform::ScreenCaptureImage& bitmap)
{
    if (bitmap.isNull())
        return {};
    // This image only borrows the bitmap's pixels; the copy returned below owns its own and may
    // outlive the bitmap.
    const QImage view(reinterpret_cast<const uchar*>(bitmap.pixels().data()), bitmap.width(), bitmap.height(),
                      static_cast<qsizetype>(bitmap.width()) * 4, QImage::Format_ARGB32_Premultiplied);
    return view.copy();
}

} // namespace sorvan::sim
