#pragma once

#include "platform/LoadedImageList.h"

#include <mutex>
#include <vector>

namespace sorvan::sim {

// The simulated process's loaded images; a test may replace the list.
class SimLoadedImages final : public platform::LoadedImageList {
public:
    std::uint32_t imageCount() const override;
    std::optional<platform::LoadedImage> image(std::uint32_t index) const override;

    void setImages(std::vector<platform::LoadedImage> images);
    std::vector<platform::LoadedImage> images() const;

private:
    mutable std::mutex mutex_;
    std::vector<platform::LoadedImage> images_;
};

} // namespace sorvan::sim
