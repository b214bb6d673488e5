#pragma once

#include "platform/ScreenCaptureImage.h"

#include <QImage>

namespace sorvan::sim {

// The pixels of an image in ARGB32 premultiplied format as the platform's shared bitmap.
platform::ScreenCaptureImage bitmapOf(const QImage& image);

} // namespace sorvan::sim
