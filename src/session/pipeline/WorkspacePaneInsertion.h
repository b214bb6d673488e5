#pragma once

#include "model/WorkspaceLayout.h"

#include <QUuid>

#include <optional>

namespace sorvan {

// A pane that the attach flow has just inserted on a side of its own choosing. The layout pass
// places it once more, from `previous`, when its window turns out to need more room than the
// side was chosen for.
struct WorkspacePaneInsertion {
    QUuid pane;
    // The pane it went next to; none: the layout's last pane.
    std::optional<QUuid> beside;
    // The layout as it was before the insertion.
    WorkspaceLayout previous;
};

} // namespace sorvan
