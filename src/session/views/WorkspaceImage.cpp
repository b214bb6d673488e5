#include "session/views/WorkspaceImage.h"

namespace sorvan {

namespace {

void releaseBitmap(void* bitmap)
{
    delete static_cast<platform::ScreenCaptureImage*>(bitmap);
}

} // namespace

QImage workspaceImage(const platform::ScreenCaptureImage& bitmap)
{
    if (bitmap.isNull())
        return {};
    // A copy of the bitmap shares its pixels and holds them for the image.
    auto* held = new platform::ScreenCaptureImage(bitmap);
    QImage image(reinterpret_cast<const uchar*>(held->pixels().data()), held->width(), held->height(),
                 static_cast<qsizetype>(held->width()) * 4, QImage::Format_ARGB32_Premultiplied, releaseBitmap, held);
    // An image Qt refuses never calls its cleanup.
    if (image.isNull())
        releaseBitmap(held);
    return image;
}

} // namespace sorvan
