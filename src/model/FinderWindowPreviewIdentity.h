#pragma once

#include <cstddef>
#include <cstdint>

namespace sorvan {

// A file-manager browser window together with its verified window-server window: the file
// manager's own id of the window, the window number joined to it and the file-manager
// process that owns that window. Another process or another number is another identity.
struct FinderWindowPreviewIdentity {
    std::int64_t sourceWindowID = 0;
    std::uint32_t cgWindowID = 0;
    std::int32_t finderPID = 0;

    friend bool operator==(const FinderWindowPreviewIdentity&, const FinderWindowPreviewIdentity&) = default;
};

std::size_t hashValue(const FinderWindowPreviewIdentity& identity);

} // namespace sorvan
