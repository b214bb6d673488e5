#include "platform/views/BitmapImage.h"

#include <cstring>
#include <vector>

namespace sorvan::platform {

namespace {

void releaseBitmap(void* bitmap)
{
    delete static_cast<ScreenCaptureImage*>(bitmap);
}

} // namespace

QImage imageOf(const ScreenCaptureImage& bitmap)
{
    if (bitmap.isNull())
        return {};
    // A copy of the bitmap shares its pixels and holds them for the image.
    auto* held = new ScreenCaptureImage(bitmap);
    QImage image(reinterpret_cast<const uchar*>(held->pixels().data()), held->width(), held->height(),
                 static_cast<qsizetype>(held->width()) * 4, QImage::Format_ARGB32_Premultiplied, releaseBitmap, held);
    // An image Qt refuses never calls its cleanup.
    if (image.isNull())
        releaseBitmap(held);
    return image;
}

ScreenCaptureImage bitmapOf(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width();
    const int height = image.height();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Qt pads each row to its own stride; the bitmap's rows are packed.
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width), image.constScanLine(y),
                    static_cast<std::size_t>(width) * sizeof(std::uint32_t));
    return ScreenCaptureImage(width, height, std::move(pixels));
}

} // namespace sorvan::platform
