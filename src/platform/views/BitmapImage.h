#pragma once

#include "platform/ScreenCaptureImage.h"

#include <QImage>

namespace sorvan::platform {

// A bitmap of the platform's (32-bit premultiplied ARGB, Qt's own layout) as an image that
// reads the bitmap's pixels in place and keeps them alive until its last copy is gone: a
// screen's picture is tens of megabytes, too much to copy on the main thread. The pixels stay
// read-only; an image that is painted on takes a copy of its own first. A null image for a
// null bitmap.
QImage imageOf(const ScreenCaptureImage& bitmap);

// The pixels of an image, converted to premultiplied ARGB, as a bitmap of the platform's.
ScreenCaptureImage bitmapOf(const QImage& image);

} // namespace sorvan::platform
