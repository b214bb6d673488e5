/*
 * Compares desktop identifiers and unknown reasons through canonicallyEqual instead of QString's
 * code-unit comparison.
 */
#include "model/LiveWindowDesktopMembership.h"

#include "foundation/Hash.h"
#include "foundation/Unicode.h"

namespace sorvan {

bool operator==(const RuntimeDesktopID& a, const RuntimeDesktopID& b)
{
    return canonicallyEqual(a.rawValue, b.rawValue);
}

std::size_t hashValue(const RuntimeDesktopID& id)
{
    // Identifiers that compare equal above must also hash equal, so change both together.
    return Hasher().combine(id.rawValue).finalize();
}

bool operator==(const LiveWindowDesktopMembership::Unknown& a, const LiveWindowDesktopMembership::Unknown& b)
{
    return canonicallyEqual(a.reason, b.reason);
}

} // namespace sorvan
