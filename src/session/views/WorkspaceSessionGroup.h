#pragma once

#include "foundation/Geometry.h"

#include <optional>

namespace sorvan {

struct WorkspaceLayout;

// The group minimise and the zoom of one live session: the restore owed to the windows the
// group minimised, the frame a zoom goes back to, and whether the session itself is setting
// the panel's frame. The session's group operations run over it.
//
// Keeps the rule that an owed restore starts once, and only while no operation holds the
// session: one asked for while busy waits for the operation under way, whose end starts it.
// A resize of the panel while the session sets its frame is the session's, not the user's.
// Main actor only.
class WorkspaceSessionGroup {
public:
    // The least size of the Scene's panel: 920 × 420, or the panes' minimum with the margins
    // and the title area around it.
    static WorkspaceSize minimumSceneSize(const WorkspaceLayout& layout);

    // The windows the group minimised are to come back as soon as no operation runs.
    void oweRestore() { restoreOwed_ = true; }
    bool restoreOwed() const { return restoreOwed_; }
    // Whether the owed restore starts now; true once per restore owed, and never while busy.
    bool startsOwedRestore(bool busy);

    // The frame the next zoom goes back to; none when the next zoom fills the screen.
    const std::optional<WorkspaceRect>& zoomRestore() const { return zoomRestore_; }
    void setZoomRestore(std::optional<WorkspaceRect> frame) { zoomRestore_ = frame; }

    // While the session itself sets the panel's frame.
    bool updatingFrame() const { return updatingFrame_; }
    void setUpdatingFrame(bool updating) { updatingFrame_ = updating; }

private:
    bool restoreOwed_ = false;
    std::optional<WorkspaceRect> zoomRestore_;
    bool updatingFrame_ = false;
};

} // namespace sorvan
