/*
 * Degraded reasons compare through canonicallyEqual rather than QString's own ==, which compares
 * code units.
 */
#include "system/finder/WindowCountState.h"

#include "foundation/Unicode.h"

namespace sorvan {

bool operator==(const WindowCountState::Degraded& a, const WindowCountState::Degraded& b)
{
    return canonicallyEqual(a.reason, b.reason);
}

} // namespace sorvan
