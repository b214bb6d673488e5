#pragma once

#include "foundation/VariantCase.h"

#include <QString>

#include <cstddef>
#include <type_traits>
#include <variant>

namespace sorvan {

// Names one desktop (Space) during the current run. Its text is not read by any operation.
struct RuntimeDesktopID {
    QString rawValue;

    friend bool operator==(const RuntimeDesktopID&, const RuntimeDesktopID&);
};

std::size_t hashValue(const RuntimeDesktopID& id);

// Where a window is with respect to desktops.
class LiveWindowDesktopMembership {
public:
    // Known to be on that desktop.
    struct Verified {
        RuntimeDesktopID desktop;
        friend bool operator==(const Verified&, const Verified&) = default;
    };
    // Not established; the reason is display text, resolved when it was made.
    struct Unknown {
        QString reason;
        friend bool operator==(const Unknown&, const Unknown&);
    };
    // The window server reports the window on screen, so it is on a desktop shown now.
    struct VerifiedCurrent {
        friend bool operator==(const VerifiedCurrent&, const VerifiedCurrent&) = default;
    };
    // Shown on every desktop.
    struct AllDesktops {
        friend bool operator==(const AllDesktops&, const AllDesktops&) = default;
    };
    using Case = std::variant<Verified, Unknown, VerifiedCurrent, AllDesktops>;

    // One of the four cases, built in place.
    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    LiveWindowDesktopMembership(Alternative value) : m_case(std::in_place_type<Alternative>, std::move(value))
    {
    }
    static LiveWindowDesktopMembership verified(RuntimeDesktopID desktop) { return Verified{std::move(desktop)}; }
    static LiveWindowDesktopMembership unknown(QString reason) { return Unknown{std::move(reason)}; }
    static LiveWindowDesktopMembership verifiedCurrent() { return VerifiedCurrent{}; }
    static LiveWindowDesktopMembership allDesktops() { return AllDesktops{}; }

    const Case& cases() const { return m_case; }

    friend bool operator==(const LiveWindowDesktopMembership&, const LiveWindowDesktopMembership&) = default;

private:
    Case m_case;
};

} // namespace sorvan
