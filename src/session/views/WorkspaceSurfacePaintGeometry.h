#pragma once

#include "foundation/Geometry.h"
#include "model/WorkspaceDivider.h"
#include "model/WorkspaceLayout.h"

#include <array>
#include <optional>

// Where the Scene surface paints, in its own points (origin at the bottom left, y up).
namespace sorvan::WorkspaceSurfacePaintGeometry {

// The transparent hole through which a pane's real window shows: the overlap of the pane's
// window area with the window's frame, 1 point in on every side; none unless that leaves
// some width and height.
std::optional<WorkspaceRect> hole(const WorkspaceRect& windowArea, const WorkspaceRect& nativeFrame);

// A drop preview's layout drawn uniformly scaled and centred in the current content
// rectangle. None when either content rectangle has no area (a preview frame 20 pt wide or
// less, or 68 pt high or less): no finite positive scale exists and no tile can be placed.
class PreviewPlacement {
public:
    static std::optional<PreviewPlacement> make(const WorkspaceLayout& current, const WorkspaceLayout& preview);

    double scale() const { return scale_; }
    // A tile of the preview's layout on the surface.
    WorkspaceRect place(const WorkspaceRect& previewTile) const;

private:
    PreviewPlacement(WorkspaceRect current, WorkspaceRect preview, double scale)
        : current_(current), preview_(preview), scale_(scale)
    {
    }

    WorkspaceRect current_;
    WorkspaceRect preview_;
    double scale_;
};

// A divider's 2-point line along its bar and its small handle at the bar's middle.
struct DividerMarks {
    WorkspaceRect line;
    WorkspaceRect handle;
    friend bool operator==(const DividerMarks&, const DividerMarks&) = default;
};
DividerMarks dividerMarks(const WorkspaceDivider& divider);

// Two columns of three 2-point dots at the edges of `area`.
std::array<WorkspaceRect, 6> gripDots(const WorkspaceRect& area);

} // namespace sorvan::WorkspaceSurfacePaintGeometry
