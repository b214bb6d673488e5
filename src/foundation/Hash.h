#pragma once

#include "foundation/Unicode.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QUuid>

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace sorvan {

// Every record hash in Sorvan is built here, so equal values hash equal the same way
// everywhere. A record hashes its fields in the order its equality compares them:
//
//     friend std::size_t hashValue(const WorkspaceApplication& a)
//     {
//         return Hasher().combine(a.rawValue).combine(a.title).finalize();
//     }
//
// `hashValue` is found by argument-dependent lookup; `sorvan::Hash` adapts it for
// std::unordered_map and std::unordered_set. Hashes are never stored: they may change
// between runs and versions.

// One mixing step: the value is spread over all bits first (the splitmix64 finaliser), so
// small integers fed in a row still give well-spread results. Unsigned arithmetic only.
constexpr std::size_t hashCombine(std::size_t seed, std::size_t value) noexcept
{
    std::uint64_t v = value;
    v ^= v >> 30;
    v *= 0xbf58476d1ce4e5b9ULL;
    v ^= v >> 27;
    v *= 0x94d049bb133111ebULL;
    v ^= v >> 31;
    std::uint64_t s = seed;
    s ^= v + 0x9e3779b97f4a7c15ULL + (s << 12) + (s >> 4);
    return static_cast<std::size_t>(s);
}

// Hashes of the values that records are made of.

template<typename T>
    requires(std::integral<T> || std::is_enum_v<T>)
constexpr std::size_t hashValue(T value) noexcept
{
    if constexpr (std::is_enum_v<T>)
        return static_cast<std::size_t>(static_cast<std::underlying_type_t<T>>(value));
    else
        return static_cast<std::size_t>(value);
}

inline std::size_t hashValue(std::monostate) noexcept
{
    return 0;
}

inline std::size_t hashValue(double value) noexcept
{
    // 0.0 == -0.0, so both must hash alike; a NaN equals nothing, so its hash is free.
    if (value == 0.0)
        value = 0.0;
    return static_cast<std::size_t>(std::bit_cast<std::uint64_t>(value));
}

// Text is hashed in its canonical (NFC) form, so canonically equal texts hash equal.
inline std::size_t hashValue(const QString& text)
{
    return canonicalHash(text);
}

inline std::size_t hashValue(const std::string& text)
{
    return std::hash<std::string>()(text);
}

inline std::size_t hashValue(const QByteArray& bytes)
{
    return qHash(bytes);
}

inline std::size_t hashValue(const QUuid& uuid)
{
    return qHash(uuid);
}

// Dates compare as instants: two QDateTimes of the same instant in different time zones
// are equal, so the hash covers the instant alone. All invalid dates are equal.
inline std::size_t hashValue(const QDateTime& date)
{
    if (!date.isValid())
        return 0x5eed;
    return hashValue(date.toMSecsSinceEpoch());
}

template<typename T>
std::size_t hashValue(const std::optional<T>& value);
template<typename T>
std::size_t hashValue(const std::vector<T>& values);
template<typename A, typename B>
std::size_t hashValue(const std::pair<A, B>& pair);
template<typename... T>
std::size_t hashValue(const std::variant<T...>& value);

// Feeds values one after another, in the order equality compares them.
class Hasher {
public:
    template<typename T>
    Hasher& combine(const T& value)
    {
        state_ = hashCombine(state_, hashValue(value));
        return *this;
    }

    std::size_t finalize() const noexcept { return state_; }

private:
    std::size_t state_ = 0;
};

// An absent value feeds the marker 0, a present one the marker 1 and then the value, so
// absent and present-with-a-zero-hash differ.
template<typename T>
std::size_t hashValue(const std::optional<T>& value)
{
    Hasher hasher;
    if (!value)
        return hasher.combine(0).finalize();
    return hasher.combine(1).combine(*value).finalize();
}

template<typename T>
std::size_t hashValue(const std::vector<T>& values)
{
    Hasher hasher;
    hasher.combine(values.size());
    for (const T& value : values)
        hasher.combine(value);
    return hasher.finalize();
}

template<typename A, typename B>
std::size_t hashValue(const std::pair<A, B>& pair)
{
    return Hasher().combine(pair.first).combine(pair.second).finalize();
}

// An enumeration with payloads hashes its case, then the payload.
template<typename... T>
std::size_t hashValue(const std::variant<T...>& value)
{
    Hasher hasher;
    hasher.combine(value.index());
    std::visit([&hasher](const auto& alternative) { hasher.combine(alternative); }, value);
    return hasher.finalize();
}

// The hash functor for standard unordered containers of Sorvan values.
struct Hash {
    template<typename T>
    std::size_t operator()(const T& value) const
    {
        return hashValue(value);
    }
};

} // namespace sorvan
