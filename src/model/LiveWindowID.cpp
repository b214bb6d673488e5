/*
 * Hashes an identifier by the one field that equality compares.
 */
#include "model/LiveWindowID.h"

#include "foundation/Hash.h"

namespace sorvan {

std::size_t hashValue(const LiveWindowID& id)
{
    return Hasher().combine(id.rawValue).finalize();
}

} // namespace sorvan
