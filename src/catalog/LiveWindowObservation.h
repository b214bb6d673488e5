#pragma once

#include "catalog/LiveWindowSourceIdentity.h"
#include "model/LiveWindow.h"

namespace sorvan {

// One window as one source saw it. The window's id is a placeholder: the catalog gives the
// window its own id when it takes the observation in.
struct LiveWindowObservation {
    LiveWindowSourceIdentity sourceIdentity;
    LiveWindow window;

    friend bool operator==(const LiveWindowObservation&, const LiveWindowObservation&) = default;
};

} // namespace sorvan
