/*
 * Picks one of two error texts by comparing the requested size with the actual one. The position
 * is not compared, so call it only when the frame is already known to be refused.
 */
#include "system/windows/WorkspaceFrameRefusal.h"

#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceFrameMatching.h"

#include <cmath>

namespace sorvan {

WorkspaceControlError frameRefusalError(const WorkspaceWindowID& window, const WorkspaceRect& requested,
                                        const WorkspaceRect& actual)
{
    // Written so that a NaN counts as refused.
    const bool sizeTaken = std::fabs(requested.width() - actual.width()) <= frameMatchSizeTolerance
        && std::fabs(requested.height() - actual.height()) <= frameMatchSizeTolerance;
    // Size comes first: a window that is wrong in both size and place is reported for its size
    // alone.
    if (!sizeTaken) {
        return WorkspaceControlError(L10n::text(L10n::message("调整窗口大小")), window.application, window.windowID,
                                     L10n::text(L10n::message("窗口没有接受请求的大小；它可能有最小或最大尺寸。")));
    }
    return WorkspaceControlError(L10n::text(L10n::message("移动窗口")), window.application, window.windowID,
                                 L10n::text(L10n::message("窗口没有移到请求的位置。")));
}

} // namespace sorvan
