#pragma once

#include "foundation/Clock.h"
#include "foundation/Geometry.h"
#include "model/WindowLayoutPlacement.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <optional>

namespace sorvan::testing {

// The error a fake operation throws when scripted to fail.
struct FakeWindowError {
    QString call;
};

// What a placement's own failure carries, as the tests' makeError throws it.
struct PlacementFailed {
    WindowLayoutPlacementFailure failure;
};

// A scripted window behind a placement's five operations. It obeys moves and resizes
// unless told otherwise, and logs every call ("read", "pause", "move(x, y)",
// "resize(w, h)") and every record line.
struct FakeLayoutWindow {
    WorkspaceRect frame;                       // what the accessibility read reports
    WorkspacePoint serverOffset;               // the window server's frame is shifted by this
    std::optional<WorkspaceSize> maximumSize;  // the application keeps the window this small
    bool ignoresMoves = false;
    double driftPerRead = 0;                   // the window slides right on every read
    bool collapsesOnResize = false;            // a resize leaves a zero size
    std::deque<WindowLayoutObservation> scripted; // answered first, one per read (animations)
    QString failingCall;                       // e.g. "read#3" or "resize#1": that call throws

    QStringList calls;
    QStringList records;
    int reads = 0;
    int pauses = 0;

    // Only the moves and resizes, in order.
    QStringList writes() const;
};

// A placement over `window` whose pauses are 25 ms of `clock`; makeError throws
// PlacementFailed.
WindowLayoutPlacement makePlacement(const std::shared_ptr<FakeLayoutWindow>& window, Clock& clock,
                                    const WindowLayoutSelection& selection, const WorkspaceRect& available,
                                    const WorkspaceRect& requested);
// The same with the selection's cell frame in `available` as the requested frame.
WindowLayoutPlacement makePlacement(const std::shared_ptr<FakeLayoutWindow>& window, Clock& clock,
                                    const WindowLayoutSelection& selection, const WorkspaceRect& available);

} // namespace sorvan::testing
