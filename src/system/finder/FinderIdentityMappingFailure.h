#pragma once

#include "system/finder/FinderCGWindowMappingState.h"

#include <cstdint>

namespace sorvan {

// One file-manager window whose join to the window server's list did not verify.
struct FinderIdentityMappingFailure {
    std::int64_t sourceWindowID = 0;
    FinderCGWindowMappingState state;

    friend bool operator==(const FinderIdentityMappingFailure&, const FinderIdentityMappingFailure&) = default;
};

} // namespace sorvan
