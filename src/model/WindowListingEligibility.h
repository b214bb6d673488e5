#pragma once

#include "foundation/VariantCase.h"
#include "model/WindowBooleanState.h"

#include <QString>

#include <type_traits>
#include <variant>

namespace sorvan {

// Whether a window is listed at all. Reasons are display text, resolved when the value is
// made: they keep the language of that moment.
class WindowListingEligibility {
public:
    // Not a window to list: not an ordinary window, or known to be hidden or ordered out
    // and not minimised.
    struct Excluded {
        QString reason;
        friend bool operator==(const Excluded&, const Excluded&);
    };
    // The known facts do not suffice to decide.
    struct Unknown {
        QString reason;
        friend bool operator==(const Unknown&, const Unknown&);
    };
    struct Eligible {
        friend bool operator==(const Eligible&, const Eligible&) = default;
    };
    using Case = std::variant<Excluded, Unknown, Eligible>;

    // One of the three cases, built in place.
    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    WindowListingEligibility(Alternative value) : m_case(std::in_place_type<Alternative>, std::move(value))
    {
    }
    static WindowListingEligibility excluded(QString reason) { return Excluded{std::move(reason)}; }
    static WindowListingEligibility unknown(QString reason) { return Unknown{std::move(reason)}; }
    static WindowListingEligibility eligible() { return Eligible{}; }

    // The listing rule. The window type decides first; a minimised ordinary window is
    // listed; a hidden application or an ordered-out window excludes only a window known
    // not to be minimised; then a window on screen, or ordered in with its application not
    // hidden, is listed; anything else is unknown. A caller that has not read a fact passes
    // unknown with its own reason. Reasons are resolved now, in the language in effect.
    static WindowListingEligibility evaluate(const WindowBooleanState& userWindowState,
                                             const WindowBooleanState& minimizedState,
                                             const WindowBooleanState& hiddenState,
                                             const WindowBooleanState& orderedInState,
                                             const WindowBooleanState& onScreenState);

    const Case& cases() const { return m_case; }
    bool isEligible() const { return std::holds_alternative<Eligible>(m_case); }

    friend bool operator==(const WindowListingEligibility&, const WindowListingEligibility&) = default;

private:
    Case m_case;
};

} // namespace sorvan
