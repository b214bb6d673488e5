#pragma once

#include <cstdint>

namespace sorvan {

// The number after `revision`: a Scene's revision, the catalog's, or a migration's version.
// Throws revisionOverflow at the largest, so that no counter wraps round to a number it
// already gave.
std::uint64_t nextRevision(std::uint64_t revision);

} // namespace sorvan
