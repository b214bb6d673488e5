#pragma once

#include "platform/ScreenCaptureImage.h"

#include <QImage>

namespace sorvan::sim {

// The pixels of an image in ARGB32 premultiplied format as the platform's shared bitmap.
platform::ScreenCaptureImage bitmapOf(const QImage& image);
// The bitmap back as an image of its own (a deep copy); a null image for a null bitmap.
QImage imageOf(const platform::ScreenCaptureImage& bitmap);

} // namespace sorvan::sim
