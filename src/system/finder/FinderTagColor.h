#pragma once

#include <cstdint>
#include <optional>

namespace sorvan {

// A file-manager label colour; the raw value is the file manager's label index.
enum class FinderTagColor : std::int64_t {
    orange = 1,
    red = 2,
    yellow = 3,
    blue = 4,
    purple = 5,
    green = 6,
    gray = 7,
};

inline std::int64_t rawValue(FinderTagColor color)
{
    return static_cast<std::int64_t>(color);
}

// Nothing for 0 (no label) and for any index outside 1 to 7.
std::optional<FinderTagColor> finderTagColor(std::int64_t rawValue);

} // namespace sorvan
