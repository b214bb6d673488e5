#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace sorvan::platform {

// The platform's QuickDraw rectangle, the data of a "qdrt" descriptor: four signed 16-bit
// integers in the order top, left, bottom, right, in the host's byte order, 8 bytes in all.
// Nothing is checked about the values: an empty or inverted rectangle reads as it is.
struct QuickDrawRect {
    std::int16_t top = 0;
    std::int16_t left = 0;
    std::int16_t bottom = 0;
    std::int16_t right = 0;

    QByteArray data() const;
    // Nothing unless the data is exactly 8 bytes.
    static std::optional<QuickDrawRect> fromData(const QByteArray& data);

    friend bool operator==(const QuickDrawRect&, const QuickDrawRect&) = default;
};

} // namespace sorvan::platform
