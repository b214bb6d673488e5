/*
 * Checks the range before casting, since the cast itself would accept other numbers.
 */
#include "system/finder/FinderTagColor.h"

namespace sorvan {

std::optional<FinderTagColor> finderTagColor(std::int64_t rawValue)
{
    if (rawValue < 1 || rawValue > 7)
        return std::nullopt;
    return static_cast<FinderTagColor>(rawValue);
}

} // namespace sorvan
