#pragma once

#include "foundation/Error.h"
#include "foundation/Geometry.h"
#include "model/RequestedActual.h"
#include "model/WorkspaceLayoutNodeDefinition.h"
#include "model/WorkspaceSizeTable.h"
#include "model/WorkspaceTile.h"

#include <span>
#include <vector>

// Laying a saved layout directly onto a screen area (one window per leaf, no panel) and the
// checks around it. Frames are in the windowing system's coordinates (y up).
namespace sorvan::WorkspaceScreenFitting {

// The screen area is too small for the layout's minimum size. Carries both sizes, so that its
// description can be rebuilt in another language later.
class InsufficientSpace : public Error {
public:
    InsufficientSpace(WorkspaceSize required, WorkspaceSize available) : required(required), available(available) {}

    WorkspaceSize required;
    WorkspaceSize available;

    QString domain() const override;
    long long code() const override;
    // The required size rounded up and the available size truncated, in whole points; the
    // width or the height alone when the other required extent is 0.
    L10n::Message localizedDescription() const override;

    friend bool operator==(const InsufficientSpace& a, const InsufficientSpace& b)
    {
        return a.required == b.required && a.available == b.available;
    }
};

// The leaves' frames of `root` in `area` (see frames()), after checking that the area holds the
// root's minimum size; an area that does not (or cannot be compared) throws InsufficientSpace.
// Equal sizes fit.
std::vector<WorkspaceTile> fittedFrames(const WorkspaceLayoutNodeDefinition& root, const WorkspaceRect& area,
                                        const WorkspaceSizeTable& minimumSizes);

// Whether every frame has an area, lies within `bounds` and overlaps no other frame, all within
// 0.001 pt. True for no frames; anything that is not a number fails.
bool framesFit(std::span<const WorkspaceRect> frames, const WorkspaceRect& bounds);

// What to ask of a window that came out larger than `requested`: each grown extent is asked
// for less than the tile by the overshoot times 2^attempt (never below 1 pt); an extent that
// did not grow keeps the window's. At requested's origin.
WorkspaceRect compensatedRequest(int attempt, Requested<WorkspaceRect> requested, Actual<WorkspaceRect> actual);

} // namespace sorvan::WorkspaceScreenFitting
