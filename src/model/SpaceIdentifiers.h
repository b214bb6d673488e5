/*
 * Wraps the numbers of Spaces and displays in separate types, so that one cannot be passed for the
 * other, and sorts the type number of a Space into cases. The hash specialisations at the end let
 * both identifiers serve as keys in unordered containers.
 */
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <variant>

namespace sorvan {

// The window server's number of one Space ("id64" of its Space entry).
struct WorkspaceSpaceID {
    std::uint64_t rawValue = 0;
    // The defaulted <=> also supplies ==, so the identifiers work as keys in ordered containers
    // too, sorted by number.
    friend auto operator<=>(const WorkspaceSpaceID&, const WorkspaceSpaceID&) = default;
};

// A display number, the same one a screen reports as its screen number.
struct WorkspaceDisplayID {
    std::uint32_t rawValue = 0;
    friend auto operator<=>(const WorkspaceDisplayID&, const WorkspaceDisplayID&) = default;
};

// The "type" number of a Space entry: 0 is an ordinary desktop, 4 full screen.
struct WorkspaceSpaceKind {
    struct User {
        friend bool operator==(const User&, const User&) = default;
    };
    struct Fullscreen {
        friend bool operator==(const Fullscreen&, const Fullscreen&) = default;
    };
    struct Other {
        std::int32_t type = 0;
        friend bool operator==(const Other&, const Other&) = default;
    };
    // User comes first, so a value-initialised kind is an ordinary desktop.
    std::variant<User, Fullscreen, Other> value;

    static WorkspaceSpaceKind user() { return {User{}}; }
    static WorkspaceSpaceKind fullscreen() { return {Fullscreen{}}; }
    // Keeps the number as given: other(0) is neither isUser() nor equal to user(). Use fromType
    // for a number that was read.
    static WorkspaceSpaceKind other(std::int32_t type) { return {Other{type}}; }
    static WorkspaceSpaceKind fromType(std::int32_t type);

    bool isUser() const { return std::holds_alternative<User>(value); }
    bool isFullscreen() const { return std::holds_alternative<Fullscreen>(value); }

    friend bool operator==(const WorkspaceSpaceKind&, const WorkspaceSpaceKind&) = default;
};

// Keeps unlisted numbers instead of rejecting them: 4 gives Fullscreen, while 2 gives Other
// holding 2.
inline WorkspaceSpaceKind WorkspaceSpaceKind::fromType(std::int32_t type)
{
    switch (type) {
    case 0:
        return user();
    case 4:
        return fullscreen();
    default:
        return other(type);
    }
}

enum class WorkspaceSpaceCompleteness { verifiedCoveredRange, partial, unknown };

} // namespace sorvan

template <>
struct std::hash<sorvan::WorkspaceSpaceID> {
    std::size_t operator()(const sorvan::WorkspaceSpaceID& id) const noexcept { return std::hash<std::uint64_t>{}(id.rawValue); }
};

template <>
struct std::hash<sorvan::WorkspaceDisplayID> {
    std::size_t operator()(const sorvan::WorkspaceDisplayID& id) const noexcept { return std::hash<std::uint32_t>{}(id.rawValue); }
};
