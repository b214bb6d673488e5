#include "model/WorkspaceFrameMatching.h"

#include <cmath>

namespace sorvan {

bool framesMatch(const WorkspaceRect& a, const WorkspaceRect& b)
{
    // Written so that a difference that is not a number fails.
    const auto within = [](double x, double y, double tolerance) { return std::abs(x - y) <= tolerance; };
    return within(a.minX(), b.minX(), frameMatchOriginTolerance) && within(a.minY(), b.minY(), frameMatchOriginTolerance)
        && within(a.width(), b.width(), frameMatchSizeTolerance) && within(a.height(), b.height(), frameMatchSizeTolerance);
}

} // namespace sorvan
