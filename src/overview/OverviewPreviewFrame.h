#pragma once

#include "model/WindowServerWindowIdentity.h"
#include "platform/ScreenCaptureImage.h"

#include <QDateTime>

#include <cstdint>

namespace sorvan {

// One captured preview. Not compared: images have no equality.
struct OverviewPreviewFrame {
    platform::ScreenCaptureImage image;
    WindowServerWindowIdentity identity; // the window it was captured from
    std::uint64_t generation = 0;        // of the scheduler's capture pass that made it
    QDateTime capturedAt;                // when it was stored, by the scheduler's clock
};

} // namespace sorvan
