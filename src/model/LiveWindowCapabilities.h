#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

namespace sorvan {

// What the system may do with a live window: a set of flags over 16 bits. Only eligible
// windows get any; the eleven bits above finderScripting stay zero.
class LiveWindowCapabilities {
public:
    static const LiveWindowCapabilities raise;           // may be brought to the front
    static const LiveWindowCapabilities close;           // a close action that can be pressed and verified
    static const LiveWindowCapabilities move;            // can be placed; always with resize
    static const LiveWindowCapabilities resize;          // can be resized; always with move
    static const LiveWindowCapabilities finderScripting; // Finder windows only

    // The empty set.
    constexpr LiveWindowCapabilities() = default;
    constexpr explicit LiveWindowCapabilities(std::uint16_t rawValue) : rawValue_(rawValue) {}
    // A list of flags: their union, so {raise, close} holds both.
    constexpr LiveWindowCapabilities(std::initializer_list<LiveWindowCapabilities> flags)
    {
        for (const LiveWindowCapabilities flag : flags)
            rawValue_ |= flag.rawValue_;
    }

    constexpr std::uint16_t rawValue() const { return rawValue_; }
    constexpr bool isEmpty() const { return rawValue_ == 0; }

    // Holds every flag of `flags`.
    constexpr bool contains(LiveWindowCapabilities flags) const { return (rawValue_ & flags.rawValue_) == flags.rawValue_; }
    constexpr bool isSubset(LiveWindowCapabilities of) const { return of.contains(*this); }
    constexpr bool isSuperset(LiveWindowCapabilities of) const { return contains(of); }
    constexpr bool isDisjoint(LiveWindowCapabilities with) const { return (rawValue_ & with.rawValue_) == 0; }

    friend constexpr LiveWindowCapabilities operator|(LiveWindowCapabilities a, LiveWindowCapabilities b)
    {
        return LiveWindowCapabilities(static_cast<std::uint16_t>(a.rawValue_ | b.rawValue_));
    }
    friend constexpr LiveWindowCapabilities operator&(LiveWindowCapabilities a, LiveWindowCapabilities b)
    {
        return LiveWindowCapabilities(static_cast<std::uint16_t>(a.rawValue_ & b.rawValue_));
    }
    // Symmetric difference.
    friend constexpr LiveWindowCapabilities operator^(LiveWindowCapabilities a, LiveWindowCapabilities b)
    {
        return LiveWindowCapabilities(static_cast<std::uint16_t>(a.rawValue_ ^ b.rawValue_));
    }
    // Subtraction: the flags of `a` that `b` lacks.
    friend constexpr LiveWindowCapabilities operator-(LiveWindowCapabilities a, LiveWindowCapabilities b)
    {
        return LiveWindowCapabilities(static_cast<std::uint16_t>(a.rawValue_ & ~b.rawValue_));
    }
    constexpr LiveWindowCapabilities& operator|=(LiveWindowCapabilities other) { return *this = *this | other; }
    constexpr LiveWindowCapabilities& operator&=(LiveWindowCapabilities other) { return *this = *this & other; }
    constexpr LiveWindowCapabilities& operator^=(LiveWindowCapabilities other) { return *this = *this ^ other; }
    constexpr LiveWindowCapabilities& operator-=(LiveWindowCapabilities other) { return *this = *this - other; }

    // Adds the flags; true when not all of them were held before.
    constexpr bool insert(LiveWindowCapabilities flags)
    {
        const bool inserted = !contains(flags);
        *this |= flags;
        return inserted;
    }
    // Takes the flags away; the ones that were held, or nothing when none was.
    constexpr std::optional<LiveWindowCapabilities> remove(LiveWindowCapabilities flags)
    {
        const LiveWindowCapabilities held = *this & flags;
        *this -= flags;
        return held.isEmpty() ? std::nullopt : std::optional(held);
    }
    // Adds the flags; the ones that were already held, or nothing when none was.
    constexpr std::optional<LiveWindowCapabilities> update(LiveWindowCapabilities flags)
    {
        const LiveWindowCapabilities held = *this & flags;
        *this |= flags;
        return held.isEmpty() ? std::nullopt : std::optional(held);
    }

    friend constexpr bool operator==(LiveWindowCapabilities, LiveWindowCapabilities) = default;

private:
    std::uint16_t rawValue_ = 0;
};

inline constexpr LiveWindowCapabilities LiveWindowCapabilities::raise(std::uint16_t{1});
inline constexpr LiveWindowCapabilities LiveWindowCapabilities::close(std::uint16_t{2});
inline constexpr LiveWindowCapabilities LiveWindowCapabilities::move(std::uint16_t{4});
inline constexpr LiveWindowCapabilities LiveWindowCapabilities::resize(std::uint16_t{8});
inline constexpr LiveWindowCapabilities LiveWindowCapabilities::finderScripting(std::uint16_t{16});

} // namespace sorvan
