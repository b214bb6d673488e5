#pragma once

#include "foundation/Geometry.h"

#include <cstdint>
#include <optional>

namespace sorvan::sim {

struct SimDesktopSetup;

// Numbers for what the desktop makes: each one past the highest in use.
std::uint32_t nextWindowNumber(const SimDesktopSetup& desktop);  // from 101
std::uint64_t nextElementID(const SimDesktopSetup& desktop, std::int32_t pid);  // per process, from 1
std::int32_t nextPID(const SimDesktopSetup& desktop);  // from 1001
std::uint64_t nextSpaceID(const SimDesktopSetup& desktop);

// Where a new window with this frame opens: the current Space of the display its frame
// overlaps most; nothing when it overlaps no display that has a current Space.
std::optional<std::uint64_t> currentSpaceUnder(const SimDesktopSetup& desktop, const WorkspaceRect& frame);

} // namespace sorvan::sim
