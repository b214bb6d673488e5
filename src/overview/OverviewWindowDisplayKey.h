#pragma once

#include <cstddef>
#include <cstdint>

namespace sorvan {

// A window as the window server numbers it: the owning process and the window number. The
// store's sets of on-screen and catalogued file-manager windows hold these keys.
struct OverviewWindowDisplayKey {
    std::int32_t pid = 0;
    std::uint32_t windowID = 0;

    friend bool operator==(const OverviewWindowDisplayKey&, const OverviewWindowDisplayKey&) = default;
};

std::size_t hashValue(const OverviewWindowDisplayKey& key);

} // namespace sorvan
