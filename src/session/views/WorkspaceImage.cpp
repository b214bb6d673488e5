#include "session/views/WorkspaceImage.h"

namespace sorvan {

QImage workspaceImage(const platform::ScreenCaptureImage& bitmap)
{
    if (bitmap.isNull())
        return {};
    const QImage view(reinterpret_cast<const uchar*>(bitmap.pixels().data()), bitmap.width(), bitmap.height(),
                      static_cast<qsizetype>(bitmap.width()) * 4, QImage::Format_ARGB32_Premultiplied);
    return view.copy();
}

} // namespace sorvan
