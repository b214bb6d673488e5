#pragma once

#include <QString>

#include <compare>
#include <cstddef>
#include <cstdint>

namespace sorvan::platform {

// A four-character code of the event and scripting interfaces ("core", "ID  "): four ASCII
// characters read big-endian into 32 bits, so codes compare like the platform's.
struct FourCharCode {
    std::uint32_t value = 0;

    // Only four ASCII characters make a code; anything else stops the build.
    consteval FourCharCode(const char (&text)[5]) : value(pack(text)) {}
    constexpr explicit FourCharCode(std::uint32_t raw) : value(raw) {}
    constexpr FourCharCode() = default;

    // The four characters; a byte outside printable ASCII shows as "?".
    QString text() const;

    friend constexpr auto operator<=>(const FourCharCode&, const FourCharCode&) = default;

private:
    static consteval std::uint32_t pack(const char (&text)[5])
    {
        std::uint32_t packed = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c < 0x20 || c >= 0x7F)
                throw "a four-character code holds printable ASCII only";
            packed = (packed << 8) | c;
        }
        if (text[4] != '\0')
            throw "a four-character code has four characters";
        return packed;
    }
};

inline QString FourCharCode::text() const
{
    QString result;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto c = static_cast<char>((value >> shift) & 0xFF);
        result += (c >= 0x20 && c < 0x7F) ? QChar::fromLatin1(c) : QChar(u'?');
    }
    return result;
}

} // namespace sorvan::platform
