#pragma once

#include "foundation/Geometry.h"
#include "session/pipeline/WorkspaceDragEvent.h"
#include "system/windows/records/WorkspaceWindowID.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace sorvan {

// One window of a batch and the top-left origin (the accessibility space: origin at the top
// left of the primary display, y down) it goes to.
using WorkspaceWindowMove = std::pair<WorkspaceWindowID, WorkspacePoint>;

// One batch of live window moves, built on the main thread. Times are clock uptimes in seconds.
struct WorkspaceLiveMoveRequest {
    std::uint64_t generation = 0;  // the session's live-move generation when it was built
    // Every moved window with its pane, to map the result back onto panes.
    std::vector<std::pair<QUuid, WorkspaceWindowID>> entries;
    std::vector<WorkspaceWindowMove> moves;  // passed through to the batch move as they are
    std::optional<WorkspaceDragEvent> event;  // the input event behind it, when traced
    QString traceID = QStringLiteral("none");
    double submittedAt = 0;

    friend bool operator==(const WorkspaceLiveMoveRequest&, const WorkspaceLiveMoveRequest&) = default;
};

} // namespace sorvan
