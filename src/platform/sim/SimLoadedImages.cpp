/*
 * Holds a replaceable list of loaded images behind one mutex and hands out copies, so a caller's
 * result outlives a later setImages().
 */
#include "platform/sim/SimLoadedImages.h"

namespace sorvan::sim {

std::uint32_t SimLoadedImages::imageCount() const
{
    std::lock_guard lock(mutex_);
    return static_cast<std::uint32_t>(images_.size());
}

std::optional<platform::LoadedImage> SimLoadedImages::image(std::uint32_t index) const
{
    std::lock_guard lock(mutex_);
    // The list may shrink between imageCount() and this call, so an index past the end is an
    // ordinary answer.
    if (index >= images_.size()) {
        return std::nullopt;
    }
    return images_[index];
}

void SimLoadedImages::setImages(std::vector<platform::LoadedImage> images)
{
    std::lock_guard lock(mutex_);
    images_ = std::move(images);
}

std::vector<platform::LoadedImage> SimLoadedImages::images() const
{
    std::lock_guard lock(mutex_);
    return images_;
}

} // namespace sorvan::sim
