/*
 * Converts window bounds between the struct's 16-bit edges, the descriptor that Apple Events carry
 * and the rectangle used for screen areas. Both ways in end in one check for empty or inverted
 * bounds; the ways out do not repeat it.
 */
#include "system/finder/FinderWindowBounds.h"

#include "foundation/CheckedConversion.h"
#include "platform/AppleEventCodes.h"
#include "platform/QuickDrawRect.h"

namespace sorvan {

namespace {

std::optional<FinderWindowBounds> nonEmpty(FinderWindowBounds bounds)
{
    // Equal edges count as empty too: left 10 with right 10 gives nothing.
    if (bounds.left >= bounds.right || bounds.top >= bounds.bottom)
        return std::nullopt;
    return bounds;
}

} // namespace

std::optional<FinderWindowBounds> FinderWindowBounds::fromDescriptor(const platform::AppleEventDescriptor& descriptor)
{
    if (descriptor.type() != platform::AppleEventType::quickDrawRect)
        return std::nullopt;
    const std::optional<platform::QuickDrawRect> rect = platform::QuickDrawRect::fromData(descriptor.data());
    if (!rect)
        return std::nullopt;
    // The four edges share one type, so a swapped pair would still compile; the order has to stay
    // top, left, bottom, right.
    return nonEmpty({rect->top, rect->left, rect->bottom, rect->right});
}

std::optional<FinderWindowBounds> FinderWindowBounds::fromRect(const WorkspaceRect& rect)
{
    // Edges are rounded, not the size: 10.4 to 20.6 becomes 10 to 21, a width of 11, and 10.1 to
    // 10.4 collapses to 10 and 10, which nonEmpty refuses.
    const auto top = checkedRoundedIntegral<std::int16_t>(rect.minY());
    const auto left = checkedRoundedIntegral<std::int16_t>(rect.minX());
    const auto bottom = checkedRoundedIntegral<std::int16_t>(rect.maxY());
    const auto right = checkedRoundedIntegral<std::int16_t>(rect.maxX());
    if (!top || !left || !bottom || !right)
        return std::nullopt;
    return nonEmpty({*top, *left, *bottom, *right});
}

std::optional<platform::AppleEventDescriptor> FinderWindowBounds::descriptor() const
{
    return platform::AppleEventDescriptor::withData(platform::AppleEventType::quickDrawRect,
                                                    platform::QuickDrawRect{top, left, bottom, right}.data());
}

WorkspaceRect FinderWindowBounds::rect() const
{
    return WorkspaceRect(left, top, width(), height());
}

QString FinderWindowBounds::description() const
{
    return QStringLiteral("x=%1, y=%2, width=%3, height=%4").arg(left).arg(top).arg(width()).arg(height());
}

} // namespace sorvan
