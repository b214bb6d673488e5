#pragma once

#include "foundation/Geometry.h"

#include <QUuid>

namespace sorvan {

// One pane's (or saved leaf's) rectangle.
struct WorkspaceTile {
    QUuid id;
    WorkspaceRect frame;

    friend bool operator==(const WorkspaceTile&, const WorkspaceTile&) = default;
};

} // namespace sorvan
