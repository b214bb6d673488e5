#pragma once

#include "foundation/VariantCase.h"

#include <QString>

#include <type_traits>
#include <variant>

namespace sorvan {

// How far the facts of a live window record are confirmed. Every state but current counts
// as not verified. Reasons are display text, resolved when the state was made.
class LiveWindowReadState {
public:
    // The record carries facts of an earlier reading that the latest one did not confirm.
    struct Stale {
        QString reason;
        friend bool operator==(const Stale&, const Stale&);
    };
    // The window's own facts were not read, as for a window known only from the window
    // server's list.
    struct Unavailable {
        QString reason;
        friend bool operator==(const Unavailable&, const Unavailable&);
    };
    // The facts come from the source's latest reading.
    struct Current {
        friend bool operator==(const Current&, const Current&) = default;
    };
    using Case = std::variant<Stale, Unavailable, Current>;

    // One of the three cases, built in place.
    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    LiveWindowReadState(Alternative value) : m_case(std::in_place_type<Alternative>, std::move(value))
    {
    }
    static LiveWindowReadState stale(QString reason) { return Stale{std::move(reason)}; }
    static LiveWindowReadState unavailable(QString reason) { return Unavailable{std::move(reason)}; }
    static LiveWindowReadState current() { return Current{}; }

    const Case& cases() const { return m_case; }
    bool isCurrent() const { return std::holds_alternative<Current>(m_case); }

    friend bool operator==(const LiveWindowReadState&, const LiveWindowReadState&) = default;

private:
    Case m_case;
};

} // namespace sorvan
