/*
 * Computes the smallest panel that still fits a layout's panes, and releases an owed restore once
 * the session is free.
 */
#include "session/views/WorkspaceSessionGroup.h"

#include "model/WorkspaceLayout.h"
#include "model/WorkspaceLayoutMetrics.h"
#include "model/WorkspaceNode.h"

#include <algorithm>

namespace sorvan {

WorkspaceSize WorkspaceSessionGroup::minimumSceneSize(const WorkspaceLayout& layout)
{
    using namespace WorkspaceLayoutMetrics;
    if (!layout.root)
        return smallestFrameSize;
    // The pane area's margins on both sides and the title area above it.
    const WorkspaceSize content = layout.root->minimumSize(layout.minimumWindowSizes);
    // Each axis is decided alone: with an inset of 10 and a strip of 40, content of 1000 × 300
    // gives 1020 × 420.
    return {std::max(smallestFrameSize.width, content.width + 2 * contentInset),
            std::max(smallestFrameSize.height, content.height + titleStripHeight + 2 * contentInset)};
}

bool WorkspaceSessionGroup::startsOwedRestore(bool busy)
{
    if (!restoreOwed_ || busy)
        return false;
    restoreOwed_ = false;
    return true;
}

} // namespace sorvan
