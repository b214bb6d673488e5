#include "model/WindowBooleanState.h"

#include "foundation/Unicode.h"

namespace sorvan {

bool operator==(const WindowBooleanState::Unknown& a, const WindowBooleanState::Unknown& b)
{
    return canonicallyEqual(a.reason, b.reason);
}

} // namespace sorvan
