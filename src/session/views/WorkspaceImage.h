#pragma once

#include "platform/ScreenCaptureImage.h"

#include <QImage>

namespace sorvan {

// A bitmap of the platform's (32-bit premultiplied ARGB, Qt's own layout) as an image of its
// own: a deep copy, since the bitmap's pixels outlive no view.
QImage workspaceImage(const platform::ScreenCaptureImage& bitmap);

} // namespace sorvan
