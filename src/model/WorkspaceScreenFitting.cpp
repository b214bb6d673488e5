#include "model/WorkspaceScreenFitting.h"

#include "foundation/CheckedConversion.h"
#include "localisation/ArgumentText.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceLayoutNodeGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace sorvan::WorkspaceScreenFitting {

namespace {

// Frames within this distance of the area's edge, or of each other, still fit.
constexpr double fitTolerance = 0.001;
// The smallest extent a compensated request asks for.
constexpr double smallestRequestedExtent = 1;

// A whole number as decimal text. A size that is not finite (or too large for any integer)
// cannot be converted; it shows as the double it is.
QString wholeText(std::optional<std::int64_t> whole, double value)
{
    return whole ? QString::number(*whole) : L10n::doubleText(value);
}

QString roundedUpText(double value)
{
    return wholeText(checkedIntegral<std::int64_t>(std::ceil(value)), value);
}

QString truncatedText(double value)
{
    return wholeText(checkedIntegral<std::int64_t>(value), value);
}

bool fitsWithin(const WorkspaceRect& frame, const WorkspaceRect& bounds)
{
    return frame.width() > 0 && frame.height() > 0 && frame.minX() >= bounds.minX() - fitTolerance
        && frame.minY() >= bounds.minY() - fitTolerance && frame.maxX() <= bounds.maxX() + fitTolerance
        && frame.maxY() <= bounds.maxY() + fitTolerance;
}

bool overlaps(const WorkspaceRect& a, const WorkspaceRect& b)
{
    const std::optional<WorkspaceRect> common = a.intersection(b);
    return common && common->width() > fitTolerance && common->height() > fitTolerance;
}

double compensatedExtent(double requested, double actual, double weight)
{
    if (!(requested < actual))
        return actual;
    return std::max(requested - weight * (actual - requested), smallestRequestedExtent);
}

} // namespace

QString InsufficientSpace::domain() const
{
    return QStringLiteral("Sorvan.WorkspaceScreenFitting.InsufficientSpace");
}

long long InsufficientSpace::code() const
{
    return 1;
}

L10n::Message InsufficientSpace::localizedDescription() const
{
    // A required extent of 0 asks nothing of its axis and would read as a size of nothing:
    // only the other axis is named then.
    if (required.height == 0 && required.width != 0) {
        return L10n::message("窗口当前接受的宽度需要 ", roundedUpText(required.width), "，屏幕可用宽度为 ",
                             truncatedText(available.width), "，本次无法同时排入且避免重叠。");
    }
    if (required.width == 0 && required.height != 0) {
        return L10n::message("窗口当前接受的高度需要 ", roundedUpText(required.height), "，屏幕可用高度为 ",
                             truncatedText(available.height), "，本次无法同时排入且避免重叠。");
    }
    return L10n::message("窗口当前接受的尺寸需要 ", roundedUpText(required.width), " × ", roundedUpText(required.height),
                         "，屏幕可用区域为 ", truncatedText(available.width), " × ", truncatedText(available.height),
                         "，本次无法同时排入且避免重叠。");
}

std::vector<WorkspaceTile> fittedFrames(const WorkspaceLayoutNodeDefinition& root, const WorkspaceRect& area,
                                        const WorkspaceSizeTable& minimumSizes)
{
    const WorkspaceSize required = minimumSize(root, minimumSizes);
    const WorkspaceSize available{area.width(), area.height()};
    // Written so that an area or a minimum that is not a number does not pass for a fit.
    if (!(available.width >= required.width && available.height >= required.height))
        throw InsufficientSpace(required, available);
    return frames(root, area, minimumSizes);
}

bool framesFit(std::span<const WorkspaceRect> frames, const WorkspaceRect& bounds)
{
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (!fitsWithin(frames[i], bounds))
            return false;
        for (std::size_t j = i + 1; j < frames.size(); ++j) {
            if (overlaps(frames[i], frames[j]))
                return false;
        }
    }
    return true;
}

WorkspaceRect compensatedRequest(int attempt, Requested<WorkspaceRect> requested, Actual<WorkspaceRect> actual)
{
    // In floating point: a large attempt gives an infinite weight (and the smallest extent),
    // never an overflow.
    const double weight = std::ldexp(1.0, attempt);
    const WorkspaceRect& asked = requested.value;
    const WorkspaceRect& took = actual.value;
    return {asked.origin,
            {compensatedExtent(asked.width(), took.width(), weight),
             compensatedExtent(asked.height(), took.height(), weight)}};
}

} // namespace sorvan::WorkspaceScreenFitting
