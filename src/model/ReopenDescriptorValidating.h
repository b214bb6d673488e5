#pragma once

#include "model/ReopenDescriptor.h"

namespace sorvan {

// Judges one member's reopen descriptor while a catalog is validated. Returns normally when
// the descriptor is acceptable and throws (an Error) otherwise; reads no other state.
class ReopenDescriptorValidating {
public:
    virtual ~ReopenDescriptorValidating() = default;
    virtual void validate(const ReopenDescriptor& descriptor) const = 0;
};

} // namespace sorvan
