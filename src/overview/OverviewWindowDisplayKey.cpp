/*
 * Hashes a window key from the same two fields its equality compares.
 */
#include "overview/OverviewWindowDisplayKey.h"

#include "foundation/Hash.h"

namespace sorvan {

std::size_t hashValue(const OverviewWindowDisplayKey& key)
{
    return Hasher().combine(key.pid).combine(key.windowID).finalize();
}

} // namespace sorvan
