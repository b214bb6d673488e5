#pragma once

#include "foundation/Task.h"
#include "model/LiveWindowID.h"

namespace sorvan {

// Closes one catalogued application window for the overview; throws as
// OverviewApplicationActivating does. A store without one disables every close button.
class OverviewApplicationClosing {
public:
    virtual ~OverviewApplicationClosing() = default;

    virtual Task<void> close(LiveWindowID windowID) = 0;
};

} // namespace sorvan
