/*
 * Compares position and size separately, each with its own tolerance. Since only the minimum
 * corner and the extents are checked, the far edges of matching frames can differ by up to 14
 * points.
 */
#include "model/WorkspaceFrameMatching.h"

#include <cmath>

namespace sorvan {

namespace {

// Written so that a NaN difference fails.
bool within(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

} // namespace

bool framesMatch(const WorkspaceRect& a, const WorkspaceRect& b)
{
    return within(a.minX(), b.minX(), frameMatchOriginTolerance)
        && within(a.minY(), b.minY(), frameMatchOriginTolerance)
        && within(a.width(), b.width(), frameMatchSizeTolerance)
        && within(a.height(), b.height(), frameMatchSizeTolerance);
}

} // namespace sorvan
