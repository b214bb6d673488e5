#pragma once

#include "model/WorkspacePlacement.h"

#include <QUuid>

namespace sorvan {

// Where a dragged pane would go: beside (or in place of) the pane under the pointer.
struct WorkspaceDrop {
    QUuid target;
    WorkspacePlacement placement;

    friend bool operator==(const WorkspaceDrop&, const WorkspaceDrop&) = default;
};

} // namespace sorvan
