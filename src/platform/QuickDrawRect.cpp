/*
 * Turns a rectangle into its 8 raw bytes and back by copying a four-element array, so both
 * directions must list the fields in the same order.
 */
#include "platform/QuickDrawRect.h"

#include <array>
#include <cstring>

namespace sorvan::platform {

namespace {
constexpr qsizetype byteCount = 4 * sizeof(std::int16_t);
}

QByteArray QuickDrawRect::data() const
{
    const std::array<std::int16_t, 4> values{top, left, bottom, right};
    QByteArray bytes(byteCount, Qt::Uninitialized);
    std::memcpy(bytes.data(), values.data(), byteCount);
    return bytes;
}

std::optional<QuickDrawRect> QuickDrawRect::fromData(const QByteArray& data)
{
    if (data.size() != byteCount)
        return std::nullopt;
    std::array<std::int16_t, 4> values{};
    // Copied rather than read through a cast pointer, which would need the bytes aligned for
    // 16-bit integers.
    std::memcpy(values.data(), data.constData(), byteCount);
    return QuickDrawRect{values[0], values[1], values[2], values[3]};
}

} // namespace sorvan::platform
