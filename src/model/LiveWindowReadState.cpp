/*
 * Compares the reasons of the two cases that carry one; the class's defaulted equality reaches
 * these through its variant.
 */
#include "model/LiveWindowReadState.h"

#include "foundation/Unicode.h"

namespace sorvan {

bool operator==(const LiveWindowReadState::Stale& a, const LiveWindowReadState::Stale& b)
{
    return canonicallyEqual(a.reason, b.reason);
}

bool operator==(const LiveWindowReadState::Unavailable& a, const LiveWindowReadState::Unavailable& b)
{
    return canonicallyEqual(a.reason, b.reason);
}

} // namespace sorvan
