#pragma once

#include "foundation/Task.h"
#include "model/LiveWindowID.h"

namespace sorvan {

// Raises one catalogued application window for the overview, so that the store needs no
// knowledge of window control. Throws OverviewApplicationActivationError when the window may
// not be acted on, else window control's error.
class OverviewApplicationActivating {
public:
    virtual ~OverviewApplicationActivating() = default;

    virtual Task<void> activate(LiveWindowID windowID) = 0;
};

} // namespace sorvan
