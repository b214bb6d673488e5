#pragma once

#include "platform/ScreenCaptureImage.h"

#include <QImage>

namespace sorvan {

// A bitmap of the platform's (32-bit premultiplied ARGB, Qt's own layout) as an image that
// reads the bitmap's pixels in place and keeps them alive until its last copy is gone: a
// screen's picture is tens of megabytes, too much to copy on the main thread. The pixels stay
// read-only; an image that is painted on takes a copy of its own first.
QImage workspaceImage(const platform::ScreenCaptureImage& bitmap);

} // namespace sorvan
