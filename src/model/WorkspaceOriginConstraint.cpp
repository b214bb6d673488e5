#include "model/WorkspaceOriginConstraint.h"

#include <algorithm>
#include <cmath>

namespace sorvan {

bool constrainOrigin(WorkspaceRect& rect, const WorkspaceRect& container)
{
    const double width = rect.width();
    const double height = rect.height();
    if (!(width <= container.width() && height <= container.height()))
        return false;
    // Written as max then min, so a rectangle as wide as the container lands on its minimum edge.
    const double x = std::min(std::max(rect.minX(), container.minX()), container.maxX() - width);
    const double y = std::min(std::max(rect.minY(), container.minY()), container.maxY() - height);
    if (std::isnan(x) || std::isnan(y))
        return false;
    rect = {x, y, width, height};
    return true;
}

} // namespace sorvan
