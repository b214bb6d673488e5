#pragma once

#include <cstdint>
#include <memory>

namespace sorvan {

class WorkspaceDragDiagnostics;

// One pointer event of a traced drag, as it travels through the layout queue and the live
// move queue. Times are clock uptimes in seconds.
struct WorkspaceDragEvent {
    // Held strongly, so that a layout pass or a move result still reports into the trace of
    // the event that caused it. Touched on the main thread only.
    std::shared_ptr<WorkspaceDragDiagnostics> diagnostics;
    std::int64_t sequence = 0;  // the trace's sequence after this event: 1 for the first
    double timestamp = 0;       // when the pointer event happened
    double queuedAt = 0;        // when handling began; then when its layout request was recorded

    friend bool operator==(const WorkspaceDragEvent&, const WorkspaceDragEvent&) = default;
};

} // namespace sorvan
