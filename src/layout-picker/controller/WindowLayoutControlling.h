#pragma once

#include "foundation/Geometry.h"
#include "foundation/Task.h"
#include "model/WindowLayoutSelection.h"
#include "model/WindowLayoutTarget.h"

namespace sorvan {

// Lays one window into a cell of a single-window template and returns its frame afterwards,
// in the primary display's top-left coordinates. Throws the error of whatever failed; the
// overview keeps WindowLayoutFailure::fromError of it.
class WindowLayoutControlling {
public:
    virtual ~WindowLayoutControlling() = default;

    virtual Task<WorkspaceRect> place(WindowLayoutSelection selection, WindowLayoutTarget target) = 0;
};

} // namespace sorvan
