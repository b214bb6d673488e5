#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace sorvan::platform {

// One image the dynamic loader has mapped into the process: its path, its memory from the
// Mach-O header on, the address that header is mapped at, and the loader's slide (how far
// the image was moved from the addresses its load commands state).
struct LoadedImage {
    QString path;
    QByteArray memory;
    std::uint64_t headerAddress = 0;
    std::int64_t slide = 0;
};

// The dynamic loader's list of loaded images, in the loader's order. The memory of an image
// ends where its bytes end: nothing beyond them can be read.
class LoadedImageList {
public:
    virtual ~LoadedImageList() = default;

    virtual std::uint32_t imageCount() const = 0;
    // The image at an index below imageCount(); nothing for another index, or for an image
    // unloaded since the count was read.
    virtual std::optional<LoadedImage> image(std::uint32_t index) const = 0;
};

} // namespace sorvan::platform
