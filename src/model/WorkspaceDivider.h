#pragma once

#include "foundation/Geometry.h"
#include "model/WorkspaceAxis.h"

#include <QUuid>

namespace sorvan {

// The bar between the two children of a split, with what a drag of it must respect.
struct WorkspaceDivider {
    QUuid id; // the split's ID
    WorkspaceAxis axis;
    WorkspaceRect frame;     // the bar, across the whole split rectangle
    WorkspaceRect container; // the split's whole rectangle
    double firstMinimum = 0; // of first, along the axis
    double secondMinimum = 0;

    friend bool operator==(const WorkspaceDivider&, const WorkspaceDivider&) = default;
};

} // namespace sorvan
